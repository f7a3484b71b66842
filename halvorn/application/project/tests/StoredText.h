#pragma once
// A record's own saved form as the project writes it: equal texts mean equal
// stored fields.

#include "application/project/ProjectTree.h"

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace projecttest {

template <class Record>
std::string storedText(const Record& record)
{
    boost::property_tree::ptree holder;
    record.save(holder);
    return app::projectXmlText(holder);
}

} // namespace projecttest
