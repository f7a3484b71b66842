/*
 * Builds catalogue entries and compares them by what identifies and presents a type.
 */
#include "framework/base/DeviceType.h"
#include "resources/ResourceImages.h"

#include <utility>

namespace gui {

DeviceType::DeviceType(int id, QString name, QString category, QString icon, int sortGroup, int enabled,
                       int maximumCount)
    : m_id(id), m_name(std::move(name)), m_category(std::move(category)), m_icon(std::move(icon)),
      m_sortGroup(sortGroup), m_maximumCount(maximumCount), m_enabled(enabled)
{
    resources::ensureImages();
}

bool DeviceType::operator==(const DeviceType& other) const
{
    // The integers are compared before the strings, so differing ids settle it cheaply. A copy
    // given another icon through setIcon is no longer equal.
    return m_id == other.m_id && m_sortGroup == other.m_sortGroup && m_name == other.m_name &&
           m_category == other.m_category && m_icon == other.m_icon;
}

} // namespace gui
