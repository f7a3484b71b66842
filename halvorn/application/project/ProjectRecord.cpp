/*
 * Holds the program-wide list of record types, one entry per class in the order first added.
 * Look-ups return pointers and references into the list itself, so a later add or clear can
 * invalidate them.
 */
#include "application/project/ProjectRecord.h"

#include "logger/Log.h"

#include <algorithm>
#include <vector>

namespace app::projectrecords {

namespace {

std::vector<Registration>& registrations()
{
    // Built on the first call, so a registration made during static initialisation finds it ready.
    static std::vector<Registration> all;
    return all;
}

} // namespace

void add(Registration registration)
{
    // type() dereferences the prototype, so an empty one has to be turned away first.
    if (!registration.prototype)
        return;
    auto& all = registrations();
    const std::type_index type = registration.type();
    const auto same = std::find_if(all.begin(), all.end(), [&](const Registration& r) { return r.type() == type; });
    const std::string& key = registration.prototype->key();
    // Neither the type's own earlier entry nor one that is never written to the file blocks a key.
    const bool keyTaken = std::any_of(all.begin(), all.end(), [&](const Registration& r) {
        return r.type() != type && r.inFile && r.prototype->key() == key;
    });
    if (keyTaken) {
        // Two types writing one node would leave a file that reads back as neither.
        SYS_LOG(error) << "Project record \"" << key << "\" is registered for another type already";
        return;
    }
    if (same != all.end())
        *same = std::move(registration);
    else
        all.push_back(std::move(registration));
}

const Registration* find(std::type_index recordClass)
{
    const auto& all = registrations();
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const Registration& r) { return r.type() == recordClass; });
    return found == all.end() ? nullptr : &*found;
}

std::size_t count() { return registrations().size(); }

const Registration& at(std::size_t index) { return registrations().at(index); }

void clear() { registrations().clear(); }

} // namespace app::projectrecords
