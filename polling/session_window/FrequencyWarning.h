#pragma once

#include <QString>

#include <optional>

namespace polling {

// The frequency warning (frmWarnBaseCode) without its widgets: what it tells the students, and
// when it closes by itself.
class FrequencyWarning {
public:
    struct Texts {
        QString caption;
        QString heading; // Label1
        QString step1;   // Label3
        QString step2;   // lblNewFreq
        QString step3;   // Label5
        QString step4;   // Label4
        QString warnAgain;
        QString close;
        bool operator==(const Texts&) const = default;
    };

    // The texts for the course's two frequency letters, as the settings keep them.
    [[nodiscard]] static Texts texts(const QString& frequency1, const QString& frequency2);

    // How long the warning stays before it closes by itself, by FREQUENCYALERT: "1" 5 s, "2"
    // 15 s, "3" 30 s; any other value keeps it up until it is closed.
    [[nodiscard]] static std::optional<int> autoCloseMs(const QString& frequencyAlert);
};

} // namespace polling
