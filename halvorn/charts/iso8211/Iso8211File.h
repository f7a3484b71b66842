/*
 * Forwards each call to one heap-allocated reader and keeps no read state of its own. Callers run
 * readDDR first, then readNextRecord for each record, and inside a record readNextField and
 * selectField for as long as hasMoreFields holds.
 */
#pragma once
// An ISO/IEC 8211 file: the base of the S-57 catalogue and cell, owning the
// one reader that walks it.

#include "charts/iso8211/Iso8211Reader.h"

#include <memory>
#include <string>

class Iso8211File {
public:
    explicit Iso8211File(const std::string& fileName) : m_reader(std::make_unique<Iso8211Reader>(fileName)) {}
    virtual ~Iso8211File() = default;
    Iso8211File(const Iso8211File&) = delete;
    Iso8211File& operator=(const Iso8211File&) = delete;

    bool readDDR() { return m_reader->readDDR(); }
    bool readNextRecord() { return m_reader->readNextRecord(); }
    bool hasMoreFields() const { return m_reader->hasMoreFields(); }
    bool readNextField() { return m_reader->readNextField(); }
    const std::string& currentTag() const { return m_reader->currentTag(); }
    bool selectField() { return m_reader->selectField(); }
    bool atEnd() const { return m_reader->atEnd(); }
    const std::string& fileName() const { return m_reader->fileName(); }
    const std::string& errorText() const { return m_reader->errorText(); }
    void setError(const std::string& message, const std::string& detail) { m_reader->setError(message, detail); }

    // The subfield getters are reached through this reference. It stays valid for the life of this
    // object, since m_reader is never replaced.
    Iso8211Reader& reader() { return *m_reader; }
    const Iso8211Reader& reader() const { return *m_reader; }

private:
    std::unique_ptr<Iso8211Reader> m_reader;
};
