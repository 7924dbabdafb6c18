#include "app/features/windows/audio/eq/windows_eq_mode.h"

#include <iterator>

namespace torvelina::eq {

namespace {

template <class Enum, std::size_t N>
std::optional<Enum> named(const QString& name, const Enum (&values)[N]) {
    for (Enum value : values)
        if (nameOf(value) == name) return value;
    return std::nullopt;
}

}  // namespace

WindowsEqModeDefinition definitionOf(WindowsEqMode mode) {
    switch (mode) {
        case WindowsEqMode::graphic10:
            return {WindowsEqFamily::graphic, 10, 10};
        case WindowsEqMode::graphic15:
            return {WindowsEqFamily::graphic, 15, 15};
        case WindowsEqMode::graphic31:
            return {WindowsEqFamily::graphic, 31, 31};
        case WindowsEqMode::parametric16:
            return {WindowsEqFamily::parametric, 16, 16};
        case WindowsEqMode::parametric24:
            return {WindowsEqFamily::parametric, 24, 24};
        case WindowsEqMode::advanced64:
            return {WindowsEqFamily::advanced, 64, 24};
        case WindowsEqMode::advanced128:
            return {WindowsEqFamily::advanced, 128, 32};
    }
    return {WindowsEqFamily::parametric, 0, 0};
}

QString nameOf(WindowsEqMode mode) {
    switch (mode) {
        case WindowsEqMode::graphic10:
            return QStringLiteral("graphic10");
        case WindowsEqMode::graphic15:
            return QStringLiteral("graphic15");
        case WindowsEqMode::graphic31:
            return QStringLiteral("graphic31");
        case WindowsEqMode::parametric16:
            return QStringLiteral("parametric16");
        case WindowsEqMode::parametric24:
            return QStringLiteral("parametric24");
        case WindowsEqMode::advanced64:
            return QStringLiteral("advanced64");
        case WindowsEqMode::advanced128:
            return QStringLiteral("advanced128");
    }
    return {};
}

QString nameOf(WindowsEqFamily family) {
    switch (family) {
        case WindowsEqFamily::graphic:
            return QStringLiteral("graphic");
        case WindowsEqFamily::parametric:
            return QStringLiteral("parametric");
        case WindowsEqFamily::advanced:
            return QStringLiteral("advanced");
    }
    return {};
}

QString nameOf(WindowsEqFilterType type) {
    switch (type) {
        case WindowsEqFilterType::peak:
            return QStringLiteral("peak");
        case WindowsEqFilterType::lowShelf:
            return QStringLiteral("lowShelf");
        case WindowsEqFilterType::highShelf:
            return QStringLiteral("highShelf");
    }
    return {};
}

QString nameOf(WindowsEqHeadroomPolicy policy) {
    switch (policy) {
        case WindowsEqHeadroomPolicy::automatic:
            return QStringLiteral("auto");
        case WindowsEqHeadroomPolicy::manual:
            return QStringLiteral("manual");
        case WindowsEqHeadroomPolicy::off:
            return QStringLiteral("off");
    }
    return {};
}

QString nameOf(WindowsEqLimiterPolicy policy) {
    return policy == WindowsEqLimiterPolicy::protect ? QStringLiteral("protect") : QStringLiteral("off");
}

audio::ParametricEqFilterType bandTypeOf(WindowsEqFilterType type) {
    switch (type) {
        case WindowsEqFilterType::peak:
            return audio::ParametricEqFilterType::peak;
        case WindowsEqFilterType::lowShelf:
            return audio::ParametricEqFilterType::lowShelf;
        case WindowsEqFilterType::highShelf:
            return audio::ParametricEqFilterType::highShelf;
    }
    return audio::ParametricEqFilterType::peak;
}

WindowsEqFilterType nodeTypeOf(audio::ParametricEqFilterType type) {
    switch (type) {
        case audio::ParametricEqFilterType::peak:
            return WindowsEqFilterType::peak;
        case audio::ParametricEqFilterType::lowShelf:
            return WindowsEqFilterType::lowShelf;
        case audio::ParametricEqFilterType::highShelf:
            return WindowsEqFilterType::highShelf;
    }
    return WindowsEqFilterType::peak;
}

std::optional<WindowsEqMode> windowsEqModeNamed(const QString& name) {
    return named(name, kAllWindowsEqModes);
}

std::optional<WindowsEqFilterType> windowsEqFilterTypeNamed(const QString& name) {
    constexpr WindowsEqFilterType all[] = {WindowsEqFilterType::peak, WindowsEqFilterType::lowShelf,
                                           WindowsEqFilterType::highShelf};
    return named(name, all);
}

std::optional<WindowsEqHeadroomPolicy> windowsEqHeadroomPolicyNamed(const QString& name) {
    constexpr WindowsEqHeadroomPolicy all[] = {WindowsEqHeadroomPolicy::automatic,
                                               WindowsEqHeadroomPolicy::manual, WindowsEqHeadroomPolicy::off};
    return named(name, all);
}

std::optional<WindowsEqLimiterPolicy> windowsEqLimiterPolicyNamed(const QString& name) {
    constexpr WindowsEqLimiterPolicy all[] = {WindowsEqLimiterPolicy::off, WindowsEqLimiterPolicy::protect};
    return named(name, all);
}

}  // namespace torvelina::eq
