#include "app/ToolpathOptions.h"

#include "app/LayoutSettings.h"
#include "app/SettingsStore.h"
#include "toolpath/PassDepths.h"
#include "toolpath/ShortestTravel.h"

ToolpathOptions RestoreToolpathOptions(const SettingsStore& settings, QStringList* refused) {
    ToolpathOptions options;
    options.ShortestTravel =
        settings.Get(QStringLiteral("ShortestTravel"), QStringLiteral("0")) == QLatin1String("1");
    const std::optional<double> depth =
        ReadShortest(settings.Get(QStringLiteral("PassDepth"), QString()));
    if (depth && CheckDepthPerPass(*depth)) {
        options.PassDepth = *depth;
    } else if (depth && refused != nullptr) {
        refused->append(QStringLiteral("%1 (stored: %2)")
                            .arg(QString::fromLatin1(kDepthPerPassRule), ShortestText(*depth)));
    }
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
