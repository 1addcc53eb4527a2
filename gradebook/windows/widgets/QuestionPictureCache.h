#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace gradebook {

// The question screens of the session in the Set Scores dialog, each decoded once: a refresh
// asks for the current question's picture at every edit, and decoding a screen each time would
// cost more than the rescoring. Failures are kept too, so an unreadable file is read once.
class QuestionPictureCache {
public:
    // Reads the picture of `question` from `path` (resolved without letter case) unless it is
    // held already. True when it decoded.
    bool load(int question, const QString& path);
    // The decoded picture of the question; a null image when none.
    [[nodiscard]] QImage picture(int question) const { return pictures_.value(question); }
    // A new session: every question number means another picture.
    void clear() { pictures_.clear(); }
    [[nodiscard]] int decodes() const { return decodes_; }

private:
    QHash<int, QImage> pictures_;
    int decodes_ = 0;
};

} // namespace gradebook
