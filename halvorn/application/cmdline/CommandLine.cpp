#include "application/cmdline/CommandLine.h"

#include "application/cmdline/RunModes.h"

#include <logger/Log.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <array>

namespace app {
namespace {

struct ModeOption {
    RunMode mode;
    QStringList names;
    const char* description;   // translated in the context "main"
};

const std::array<ModeOption, 14>& modeOptions()
{
    static const std::array<ModeOption, 14> options{{
        {RunMode::engineering, {"e", "s", "eng"}, QT_TRANSLATE_NOOP("main", "Engineering Mode")},
        {RunMode::developer, {"d", "dev"}, QT_TRANSLATE_NOOP("main", "Developer Mode")},
        {RunMode::diver, {"m", "diver"}, QT_TRANSLATE_NOOP("main", "Minified Diver Mode")},
        {RunMode::surface, {"w", "surface"}, QT_TRANSLATE_NOOP("main", "Minified Surface Mode")},
        {RunMode::untethered, {"u", "untethered"}, QT_TRANSLATE_NOOP("main", "Untethered Mode")},
        {RunMode::vLBV, {"vLBV", "vlbv", "VLBV"}, QT_TRANSLATE_NOOP("main", "vLBV Mode")},
        {RunMode::phantra2Nav, {"PH2", "ph2", "Ph2"}, QT_TRANSLATE_NOOP("main", "Phantra2Nav Mode")},
        {RunMode::displayFPS, {"f", "fps"}, QT_TRANSLATE_NOOP("main", "Display FPS")},
        {RunMode::displayBroadcast, {"b", "broadcast"}, QT_TRANSLATE_NOOP("main", "Display Broadcast")},
        {RunMode::outOfWater, {"oow", "OOW"}, QT_TRANSLATE_NOOP("main", "Out Of Water Mode")},
        {RunMode::blueROV2, {"brov2", "BROV2", "BRov2"}, QT_TRANSLATE_NOOP("main", "BlueROV2 Mode")},
        {RunMode::testR200, {"zl2", "ZL2"}, QT_TRANSLATE_NOOP("main", "ZephalLumora R200 Test Mode")},
        {RunMode::remoteSlave, {"r", "R", "remote", "REMOTE"}, QT_TRANSLATE_NOOP("main", "Remote Slave Mode")},
        {RunMode::outland, {"ol", "OL", "Ol"}, QT_TRANSLATE_NOOP("main", "Outland Mode")},
    }};
    return options;
}

// The names of the "Mode:" line, in the order it lists them.
struct ModeName {
    RunMode mode;
    const char* name;
};
constexpr std::array<ModeName, 14> modeNames{{
    {RunMode::engineering, "Engineering"},
    {RunMode::developer, "Development"},
    {RunMode::surface, "Minified (surface)"},
    {RunMode::diver, "Minified (diver)"},
    {RunMode::untethered, "Untethered"},
    {RunMode::vLBV, "vLBV"},
    {RunMode::phantra2Nav, "Phantra2Nav"},
    {RunMode::displayFPS, "Display FPS"},
    {RunMode::displayBroadcast, "Display Broadcast"},
    {RunMode::outOfWater, "Out Of Water"},
    {RunMode::blueROV2, "BlueROV2"},
    {RunMode::testR200, "ZephalLumora R200 Test"},
    {RunMode::remoteSlave, "Remote Slave"},
    {RunMode::outland, "Outland"},
}};

bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

void examinePositionals(const QStringList& positionals)
{
    QStringList files;
    for (const QString& argument : positionals) {
        if (argument.contains(QLatin1String(".ecd"), Qt::CaseInsensitive) ||
            argument.contains(QLatin1String(".vqf"), Qt::CaseInsensitive)) {
            if (isRegularFile(argument))
                files.append(argument);
        } else if (argument.contains(QLatin1String(".nrp"), Qt::CaseInsensitive) && isRegularFile(argument)) {
            runmodes_detail::setProjectToOpen(argument);
        }
    }
    runmodes_detail::setFilesToOpen(files);
}

} // namespace

void addModeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::applicationName());
    parser.addHelpOption();
    parser.addVersionOption();
    for (const ModeOption& option : modeOptions())
        parser.addOption(QCommandLineOption(option.names, QCoreApplication::translate("main", option.description)));
}

bool commandLineEndsAtOnce(const QStringList& arguments)
{
    QCommandLineParser parser;
    addModeOptions(parser);
    if (!parser.parse(arguments))
        return true;
    static const QStringList answered{"h", "help", "?", "help-all", "v", "version"};
    for (const QString& name : parser.optionNames())
        if (answered.contains(name))
            return true;
    return false;
}

void parseCommandLine()
{
    parseCommandLine(QCoreApplication::arguments(), queryHostIdentity());
}

void parseCommandLine(const QStringList& arguments, const HostIdentity& host, const DeveloperGateConfig& gate)
{
    QCommandLineParser parser;
    addModeOptions(parser);
    parser.process(arguments);

    for (const ModeOption& option : modeOptions())
        runmodes_detail::setFlag(option.mode, parser.isSet(option.names.first()));
    if (getSurfaceMode())
        runmodes_detail::setFlag(RunMode::diver, false);

    if (getDeveloperMode() && !developerGatePasses(host, gate))
        clearDeveloperMode();

    runmodes_detail::setFilesToOpen({});
    runmodes_detail::setProjectToOpen({});
    examinePositionals(parser.positionalArguments());

    SYS_LOG(debug) << modeLine().toStdString();
    if (hasFilesToOpen()) {
        SYS_LOG(debug) << "Opening: " << getFilesToOpen().join(QLatin1String(", ")).toStdString();
    }
    if (hasProjectToOpen()) {
        SYS_LOG(debug) << "Load Project: " << getProjectToOpen().toStdString();
    }
}

QString modeLine()
{
    QStringList words{QStringLiteral("Mode:")};
    if (!getEngineeringMode() && !getDeveloperMode())
        words << QStringLiteral("Standard");
    for (const ModeName& entry : modeNames)
        if (runmodes_detail::flag(entry.mode))
            words << QLatin1String(entry.name);
    return words.join(QLatin1Char(' '));
}

} // namespace app
