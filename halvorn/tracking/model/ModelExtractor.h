#pragma once
// Unpacks a trained model's archive (network description ".cfg", weights
// ".weights", class names ".names") into a hidden temporary folder that only this
// user can enter, picks out the three paths and removes the folder again
// once the detector has been made from them. Members other than the weights
// are read with the archive password, an installation setting.

#include "ArchiveExtractor.h"

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace tracking {

// The installation's model archive password ("tracking/modelArchivePassword"
// in the application settings); empty when not set. Never shown, logged or
// written. Asked on the GUI thread, the answer comes once the secret store
// has given it, unless `receiver` has gone.
void readModelArchivePasswordLater(const QObject* receiver, std::function<void(const std::string&)> answer);

class ModelExtractor : public VQF::IArchiver {
public:
    explicit ModelExtractor(const std::string& password);
    ~ModelExtractor() override;
    ModelExtractor(const ModelExtractor&) = delete;
    ModelExtractor& operator=(const ModelExtractor&) = delete;

    // Clears the .cfg and .weights paths, removes an earlier folder and
    // unpacks the archive; true when both a .cfg and a .weights file came out.
    bool extract(const std::string& archive);
    // The paths unpacked last: false when the .cfg or the .weights file is missing.
    bool getModelFiles(std::string& cfg, std::string& weights, std::string& names) const;
    // Removes the temporary folder with everything in it.
    void cleanup();

    std::string temporaryFolder() const { return m_folder; }

    void onExtractionStarted(const std::string& folder) override;
    void onExtractionFinished(Results results, uint32_t durationMs) override;

private:
    std::unique_ptr<VQF::ArchiveExtractor> m_worker;
    const std::string m_password;
    std::string m_folder;
    std::string m_cfg;
    std::string m_weights;
    std::string m_names;
};

} // namespace tracking
