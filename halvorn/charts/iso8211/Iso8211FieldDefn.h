#pragma once
// The definition of one field of a data descriptive record: its subfields as
// read from the array descriptor and the format controls.

#include "charts/iso8211/Iso8211Types.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Iso8211FieldDefn {
public:
    // Builds the subfield list from the array descriptor (labels) and the
    // format controls. On failure returns false with the message and its
    // detail (the detail is empty for every message of this step).
    bool parseDescriptors(const std::string& arrayDescriptor, const std::string& formatControls,
                          std::string& message);

    // Index of a label's subfield (its last one when the label repeats), -1 when undefined.
    int indexOf(std::string_view label) const;

    std::string tag;
    std::string name;
    std::vector<Iso8211SubfieldDefn> subfields;
    std::map<std::string, size_t, std::less<>> labels;
    size_t repeatStart = 0;
    size_t repeatSize = 0;
    int lexicalLevel = 0;
    int dataType = 0;
    bool isVector = false;
};
