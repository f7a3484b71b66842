// Fuzz target: any bytes through the ISO/IEC 8211 reader, every field selected
// and every subfield of its definition fetched in every form.

#include "MemoryFile.h"

#include "charts/iso8211/Iso8211File.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile input(data, size);
    Iso8211File file(input.path());
    if (!file.readDDR())
        return 0;
    Iso8211Reader& r = file.reader();
    while (file.readNextRecord()) {
        while (file.hasMoreFields() && file.readNextField()) {
            if (!file.selectField())
                continue;
            const Iso8211FieldDefn& defn = r.fieldDefinitions().at(file.currentTag());
            std::vector<const char*> labels;
            for (const Iso8211SubfieldDefn& sub : defn.subfields) {
                int32_t i;
                uint32_t u;
                int e;
                double d;
                std::string s;
                r.getInt(sub.label, i);
                r.getUInt(sub.label, u);
                r.getEnum(sub.label, nullptr, e);
                r.getDouble(sub.label, 0.5, d);
                r.getString(sub.label, s);
                std::vector<int> enums;
                std::vector<S57LongName> longNames;
                std::vector<S57RecordName> names;
                std::vector<std::string> strings;
                r.getEnumList(sub.label, nullptr, enums);
                r.getLongNames(sub.label, longNames);
                r.getRecordNames(sub.label, names);
                r.getStrings(sub.label, strings);
                // No occurrence can be smaller than a byte, bar empty texts.
                if (enums.size() > size || names.size() > size || longNames.size() > size)
                    std::abort();
                if (labels.size() < 3)
                    labels.push_back(sub.label.c_str());
            }
            if (!labels.empty()) {
                std::vector<uint32_t> values;
                std::vector<double> doubles;
                const double factors[] = {1.0, 2.0, 3.0};
                r.getUIntGroups(static_cast<int>(labels.size()), labels.data(), values);
                r.getDoubleGroups(static_cast<int>(labels.size()), labels.data(), factors, doubles);
            }
        }
    }
    // After an error the reader stays frozen and does not claim the end.
    if (!file.errorText().empty() && (file.readNextRecord() || file.atEnd()))
        std::abort();
    return 0;
}
