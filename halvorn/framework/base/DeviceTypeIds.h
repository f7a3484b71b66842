#pragma once
// Device type ids of the GUI (0-65) and the sets of them that rules refer to.

#include <QMetaType>

namespace gui {

enum EDeviceTypeID : int {
    TypeNone = 0,
    TypeTidewell = 6,
    TypeCalderwyn = 7,
    TypeZephal = 8,
    TypeSnson = 9,
    TypeSuperBrightgill = 10,
    TypeLumoraR100 = 11,
    TypeLumora12 = 12,
    TypeLumora13 = 13,
    TypeLumoraR161 = 14,
    TypeLumoraR140 = 15,
    TypeLumoraR130 = 16,
    TypeLumoraR035 = 17,
    TypeLumoraR020 = 18,
    TypeZephalModem = 22,
    TypeZephalNav = 24,
    TypeSubBottomProfiler = 25,
    TypeSuperDuskfin = 26,
    TypeAltimeter = 28,
    TypeBathy31 = 31,
    TypeDuskfinBathy = 32,
    TypeCompass = 33,
    TypeGps = 34,
    TypeCamera = 36,
    TypePipit = 37,
    TypeLumoraAny = 38,
    TypeAuxCompass = 39,
    TypeAuxAltimeter = 40,
    TypeLumoraR261 = 41,
    TypeVcx5 = 42,
    TypeKestrelAhrs = 43,
    TypeLumoraGroup = 47,
    TypeChart = 48,
    TypeVlbv = 49,
    TypeLumoraSlave = 50,
    TypeAnnotate = 51,
    TypeVehicle = 52,
    TypeZephalNav200 = 53,
    TypeZephalLumoraR105 = 56,
    TypeScene = 57,
    TypeDepth = 58,
    TypeGlobal = 59,
    TypeLumoraR270 = 60,
    TypeAltimeterMk2 = 61,
    TypeLumora3D = 62,
    TypeLumoraR210 = 64,
    TypeZephalLumoraR200 = 65,
    TypeUnknownParent = 66,
};

constexpr int kLastDeviceType = 65;

bool isLumoraType(int type);            // every imaging-sonar type, the group and the slave head
bool isLumoraGroupType(int type);       // 47
bool isLumoraSlaveType(int type);       // 50
bool lumoraGroupTypeOf(int type, int& groupType);
bool isMechanicalSonarType(int type);   // 7, 8, 9, 10, 26
// The imaging-sonar types without the group (what views and nodes treat as sonars).
bool isLumoraHeadType(int type);

const char* modemIconPath();
const char* zephalNavIconPath(bool model200);

} // namespace gui

Q_DECLARE_METATYPE(gui::EDeviceTypeID)
