/*
 * Registers the record types with Qt by name, once per process however often it is called.
 */
#include "devices/profiler/records/ProfilerMetaTypes.h"

namespace sbp {

void registerProfilerMetaTypes()
{
    static const bool registered = [] {
        mechsonar::registerMechanicalMetaTypes();
        qRegisterMetaType<SonarDataReplyMsg>("sbp::SonarDataReplyMsg");
        qRegisterMetaType<DigSonPsbpUserCfg>("sbp::DigSonPsbpUserCfg");
        qRegisterMetaType<DigSonarPsbpBBUserMsg>("sbp::DigSonarPsbpBBUserMsg");
        // Registered again without the namespace, because Qt looks queued arguments up by the type
        // name as the signal spells it.
        qRegisterMetaType<DigSonPsbpUserCfg>("DigSonPsbpUserCfg");
        qRegisterMetaType<DigSonarPsbpBBUserMsg>("DigSonarPsbpBBUserMsg");
        return true;
    }();
    (void)registered;
}

} // namespace sbp
