/*
 * Reads and writes the toolpath options and the cut's bit through the settings store. A value that
 * is absent or unreadable keeps its default. A value that is read but fails its check also keeps
 * the default, and its reason is added to the caller's list when one is given.
 */
#include "app/ToolpathOptions.h"

#include "app/LayoutSettings.h"
#include "app/SettingsStore.h"
#include "app/Units.h"
#include "toolpath/PassDepths.h"
#include "toolpath/ShortestTravel.h"

ToolpathOptions RestoreToolpathOptions(const SettingsStore& settings, QStringList* refused) {
    ToolpathOptions options;
    options.ShortestTravel =
        settings.Get(QStringLiteral("ShortestTravel"), QStringLiteral("0")) == QLatin1String("1");
    // An absent key yields an empty string, which ReadShortest turns into no value, so the default
    // is kept without any refusal.
    const std::optional<double> depth =
        ReadShortest(settings.Get(QStringLiteral("PassDepth"), QString()));
    // A depth that is read but fails CheckDepthPerPass is dropped, and the message is the rule's
    // text followed by the stored value in its shortest form.
    if (depth && CheckDepthPerPass(*depth)) {
        options.PassDepth = *depth;
    } else if (depth && refused != nullptr) {
        refused->append(QStringLiteral("%1 (stored: %2)")
                            .arg(QString::fromLatin1(kDepthPerPassRule), ShortestText(*depth)));
    }
    // The rapid rate has no range check: any number that reads is kept.
    options.RapidRate = ReadShortest(settings.Get(QStringLiteral("RapidRate"), QString()))
                            .value_or(options.RapidRate);
    return options;
}

void SaveToolpathOptions(const ToolpathOptions& options, SettingsStore& settings) {
    settings.Save(QStringLiteral("ShortestTravel"),
                  options.ShortestTravel ? QStringLiteral("1") : QStringLiteral("0"));
    settings.Save(QStringLiteral("PassDepth"), ShortestText(options.PassDepth));
    settings.Save(QStringLiteral("RapidRate"), ShortestText(options.RapidRate));
}

CutOptions RestoreCutOptions(const SettingsStore& settings, LengthUnit unit, QStringList* refused) {
    CutOptions cut;
    // 0.05 mm exactly, as the command line takes it in an inch program.
    cut.Bit.Ridge = ConvertExactly(0.05, LengthUnit::Millimetres, unit);
    cut.Kind =
        settings.Get(QStringLiteral("Cut"), QStringLiteral("strokes")) == QLatin1String("vcarve")
            ? CutKind::VCarve
            : CutKind::Strokes;
    // The stored values go into a copy, so a bit that fails the check leaves all four fields at
    // their defaults, not only the faulty one; the cut kind read above is kept either way.
    VCarveOptions bit = cut.Bit;
    const std::pair<const char*, double*> kept[] = {{"BitAngle", &bit.BitAngleDegrees},
                                                    {"BitDiameter", &bit.BitDiameter},
                                                    {"TipDiameter", &bit.TipDiameter},
                                                    {"Ridge", &bit.Ridge}};
    // Each key is read on its own, so an unreadable one keeps that field's value in the copy while
    // the others take what is stored.
    for (const auto& [key, value] : kept) {
        if (const std::optional<double> stored =
                ReadShortest(settings.Get(QLatin1String(key), QString())))
            *value = *stored;
    }
    if (const QString problem = VCarveBitProblem(bit); problem.isEmpty())
        cut.Bit = bit;
    else if (refused != nullptr)
        refused->append(problem);
    return cut;
}

// The lengths are saved as the numbers they are; no unit is written beside them.
void SaveCutOptions(const CutOptions& cut, SettingsStore& settings) {
    settings.Save(QStringLiteral("Cut"), cut.Kind == CutKind::VCarve ? QStringLiteral("vcarve")
                                                                     : QStringLiteral("strokes"));
    settings.Save(QStringLiteral("BitAngle"), ShortestText(cut.Bit.BitAngleDegrees));
    settings.Save(QStringLiteral("BitDiameter"), ShortestText(cut.Bit.BitDiameter));
    settings.Save(QStringLiteral("TipDiameter"), ShortestText(cut.Bit.TipDiameter));
    settings.Save(QStringLiteral("Ridge"), ShortestText(cut.Bit.Ridge));
}

// The checks run in order and the first failure is returned. Each test is a negated comparison, so
// a NaN fails it; a NaN angle, for example, returns the angle message.
QString VCarveBitProblem(const VCarveOptions& bit) {
    if (!(bit.BitAngleDegrees >= 10.0 && bit.BitAngleDegrees <= 170.0))
        return QStringLiteral("The bit angle must be from 10 to 170 degrees.");
    if (!(bit.BitDiameter >= 0.0))
        return QStringLiteral("The bit diameter must be 0 or more.");
    if (!(bit.TipDiameter >= 0.0))
        return QStringLiteral("The tip diameter must be 0 or more.");
    // The tip is compared only when the bit diameter is above 0, so a diameter of 0 accepts any
    // tip of 0 or more.
    if (bit.BitDiameter > 0.0 && !(bit.TipDiameter < bit.BitDiameter))
        return QStringLiteral("The tip diameter must be less than the bit diameter.");
    // A ridge of exactly 0 is refused; it must be strictly positive.
    if (!(bit.Ridge > 0.0))
        return QStringLiteral("The highest ridge must be above 0.");
    return {};
}
