#pragma once

#include <QString>

#include <array>
#include <optional>

// The scenario of a simulated alert. The order is the order of the texts
// below; the saved name is what the stored list carries.
enum class PreviewAlertType { cable, board, zone };

inline constexpr std::array<PreviewAlertType, 3> previewAlertTypes = {
    PreviewAlertType::cable, PreviewAlertType::board, PreviewAlertType::zone};

// "cable", "board" or "zone".
QString previewAlertTypeName(PreviewAlertType type);
// The type with this saved name, or nothing for any other text.
std::optional<PreviewAlertType> previewAlertTypeFromName(const QString &name);
// "Cable theft", "DB board opened" or "Worker in no-go zone".
QString previewAlertTypeTitle(PreviewAlertType type);
// The category of the alert's subject: "Cable", "DB board" or "Worker".
QString previewAlertTypeCategory(PreviewAlertType type);
