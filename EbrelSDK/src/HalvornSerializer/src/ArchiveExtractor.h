#pragma once
// Extraction of zip archives into a fresh temporary folder, one job per
// request; each archive gets a numbered subfolder of its own so that members
// of the same name in two archives do not overwrite each other. Only members
// with a plain name (no folder part, no "..", not absolute) are written.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rdx { class IosThread; }

namespace VQF {

class IArchiver {
public:
    using Results = std::map<std::string, std::vector<std::string>>;   // archive → files written
    virtual void onExtractionStarted(const std::string& folder) = 0;
    virtual void onExtractionFinished(Results results, uint32_t durationMs) = 0;
    virtual ~IArchiver() = default;
};

class ArchiveExtractor {
public:
    // With `asynchronous` the jobs run on the extractor's own thread and the
    // owner is told there; otherwise on the caller's thread.
    ArchiveExtractor(IArchiver* owner, bool asynchronous, std::string password);
    ~ArchiveExtractor();
    ArchiveExtractor(const ArchiveExtractor&) = delete;
    ArchiveExtractor& operator=(const ArchiveExtractor&) = delete;

    // Members with this extension (".ext") are opened without the password.
    void addUnprotectedExtension(const std::string& extension);
    void extract(std::vector<std::string> archives);
    // The same job into `folder` (which must exist) instead of a fresh
    // temporary one, for a caller that keeps and removes its own folders;
    // the owner is told of `folder` as of a folder the job made.
    void extractInto(std::vector<std::string> archives, std::string folder);

    // True when a member of this name may be written below the folder.
    static bool isSafeMemberName(const std::string& name);

private:
    void runJob(std::vector<std::string> archives, std::string folder);
    std::vector<std::string> extractOne(const std::string& archive, const std::string& folder);

    IArchiver* m_owner;
    std::string m_password;
    std::vector<std::string> m_unprotected;
    std::unique_ptr<rdx::IosThread> m_thread;   // only when asynchronous
};

// Owns the extraction of log sets for one reader: appends the data files it
// unpacks to the caller's list and removes its temporary folder, with
// everything in it, when destroyed.
class VqfArchiver : public IArchiver {
public:
    explicit VqfArchiver(std::vector<std::string>& dataFiles);
    ~VqfArchiver() override;

    void unpack(const std::vector<std::string>& sets);
    void onExtractionStarted(const std::string& folder) override;
    void onExtractionFinished(Results results, uint32_t durationMs) override;

private:
    std::vector<std::string>& m_dataFiles;
    std::vector<std::string> m_folders;
    std::unique_ptr<ArchiveExtractor> m_worker;
};

} // namespace VQF
