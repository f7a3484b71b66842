#include "application/instance/MetaTypes.h"
#include "application/units/Units.h"

#include <QMetaType>
#include <QSequentialIterable>
#include <QVariant>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>


Q_DECLARE_METATYPE(std::string)

namespace {

TEST(MetaTypes, NamesResolveAndRepeatedRegistrationKeepsThem)
{
    app::registerMetaTypes();
    const int unitSystem = QMetaType::type("units::UnitSystem");
    app::registerMetaTypes();
    EXPECT_EQ(QMetaType::type("units::UnitSystem"), unitSystem);
    EXPECT_EQ(unitSystem, qMetaTypeId<units::UnitSystem>());
    for (const char* name : {"rdx::UInt32", "rdx::UInt16", "std::string", "std::vector<std::string>",
                             "std::vector<QVector3D>", "boost::property_tree::ptree", "ScreencastSettings",
                             "LoggerDataSettings::EDataFormat", "std::shared_ptr<QTemporaryDir>", "void*const",
                             "Processor::NavConfig", "RuzI4Viz::RemV4OutputConfig"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
    EXPECT_EQ(QMetaType::type("rdx::UInt32"), QMetaType::UInt);
    EXPECT_EQ(QMetaType::type("rdx::UInt16"), QMetaType::UShort);
}

TEST(MetaTypes, StringVectorIsIterableInAVariant)
{
    app::registerMetaTypes();
    const QVariant variant = QVariant::fromValue(std::vector<std::string>{"a", "b"});
    ASSERT_TRUE(variant.canConvert<QVariantList>());
    EXPECT_EQ(variant.value<QSequentialIterable>().size(), 2);
}

} // namespace
