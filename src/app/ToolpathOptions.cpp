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

Result<Toolpath> CuttingOrder(const SegmentList& segments, const ToolpathOptions& options,
                              double zDepth) {
    if (!options.ShortestTravel)
        return DrawnToolpath(segments);
    // Depths the program refuses give it no passes to plan for: one, then.
    const Result<std::vector<double>> depths = PassDepths(zDepth, options.PassDepth);
    return ShortestToolpath(segments, depths ? depths.Value().size() : 1);
}

Result<Toolpath> PlanToolpath(const SegmentList& segments, const GCodeParams& params,
                              const ToolpathOptions& options) {
    Result<std::vector<double>> depths = PassDepths(params.ZDepth, options.PassDepth);
    if (!depths)
        return depths.Error();
    // The order is planned for where the passes leave the tool.
    Result<Toolpath> toolpath = options.ShortestTravel
                                    ? ShortestToolpath(segments, depths.Value().size())
                                    : DrawnToolpath(segments);
    if (toolpath)
        toolpath.Value().Depths = std::move(depths).Value();
    return toolpath;
}
