#pragma once
// A record the project file holds for a part of the program above the core
// (the image filter chain, target tracking): the core keeps it, saves it and
// loads it without knowing its type. The program's wiring registers each
// such type once, with its key and its place among the project's own nodes;
// the project makes its records from those registrations. GUI thread only.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace app {

class ProjectRecord {
public:
    virtual ~ProjectRecord() = default;
    // The record's name in the project's registrations (its node's name in the file).
    virtual const std::string& key() const = 0;
    // Writes the record's node into the project's "application" node.
    virtual void save(boost::property_tree::ptree& application) const = 0;
    // Reads the record's node of the "application" node; what the file lacks stays as it was.
    virtual void load(const boost::property_tree::ptree& application) = 0;
    virtual std::unique_ptr<ProjectRecord> clone() const = 0;
    // Back to the type's defaults, in place: who holds the record keeps it.
    virtual void setDefaults() = 0;
};

// A record type's value held as a project record: the type saves itself
// into and loads itself from its parent node.
template <class T>
class ProjectRecordOf final : public ProjectRecord {
public:
    explicit ProjectRecordOf(std::string key, T initial = T()) : value(std::move(initial)), m_key(std::move(key)) {}

    const std::string& key() const override { return m_key; }
    void save(boost::property_tree::ptree& application) const override { value.save(application); }
    void load(const boost::property_tree::ptree& application) override { value.load(application); }
    std::unique_ptr<ProjectRecord> clone() const override { return std::make_unique<ProjectRecordOf>(*this); }
    void setDefaults() override { value = T(); }

    T value;

private:
    std::string m_key;
};

// Where a registered record's node goes among the project's own nodes. The
// order is that of the files already written: "version", "environment",
// "coordinates", [after coordinates], "display_settings", [after display],
// the default chart marker, the chart markers.
enum class ProjectRecordPlace { AfterCoordinates, AfterDisplay };

namespace projectrecords {

struct Registration {
    ProjectRecordPlace place = ProjectRecordPlace::AfterDisplay;
    // A record at its defaults; every record of the type is a copy of it.
    std::shared_ptr<const ProjectRecord> prototype;
    // False for a type used before any registration: held, never written.
    bool inFile = true;
    // The class of the held records (ProjectRecordOf<T>).
    std::type_index type() const
    {
        const ProjectRecord& record = *prototype;
        return std::type_index(typeid(record));
    }
};

// Adds the type, or replaces its registration in place (its order kept). A
// key that another type registered already is refused, with a logged message.
void add(Registration registration);
// The registration whose records are of the class given; null when none.
const Registration* find(std::type_index recordClass);
// The registrations in the order they were made.
std::size_t count();
const Registration& at(std::size_t index);
// Forgets every registration (tests).
void clear();

// Visits the registrations in order; the visit must not register.
template <class Visit>
void forEach(Visit&& visit)
{
    for (std::size_t i = 0; i < count(); ++i)
        visit(at(i));
}

} // namespace projectrecords

// Registers T (default-constructible, copyable, with save(ptree&) const and
// load(const ptree&)) as a record of every project, written at `place`.
template <class T>
void registerProjectRecord(const std::string& key, ProjectRecordPlace place)
{
    projectrecords::add({place, std::make_shared<ProjectRecordOf<T>>(key), true});
}

} // namespace app
