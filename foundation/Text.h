#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstddef>

namespace foundation {

// Trim as the course files need it: spaces only; a tab or other white space is part of the text.
[[nodiscard]] inline QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

[[nodiscard]] inline QString trimBlanks(const QString& text)
{
    const QStringView trimmed = trimBlanks(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// Names, keys, question titles, remote IDs and students are compared in this form, so that
// letter case and surrounding blanks never make two entries of one thing.
[[nodiscard]] inline QString compareKey(const QString& text)
{
    return trimBlanks(text).toUpper();
}

// The compare key of a text without a copy where it can: plain ASCII text is upper-cased into
// `buffer`; other text (whose upper case may change its length) takes compareKey's own path
// into `fallback`. The view is valid while both live. Indexes look thousands of keys up per
// web reply.
template <qsizetype N>
[[nodiscard]] QStringView compareKeyView(QStringView text, QVarLengthArray<char16_t, N>& buffer, QString& fallback)
{
    const QStringView trimmed = trimBlanks(text);
    buffer.resize(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        char16_t c = trimmed.at(i).unicode();
        if (c >= 0x80) {
            fallback = trimmed.toString().toUpper();
            return fallback;
        }
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        buffer[i] = c;
    }
    return QStringView(buffer.constData(), buffer.size());
}

// Hash and equality of an index keyed by text that is looked up by view, without a copy. The
// hash is a seeded FNV-1a with a final mix: cheap for the short IDs and captions it serves.
struct TextKeyHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(QStringView text) const noexcept
    {
        static const quint64 seed = QHashSeed::globalSeed();
        quint64 hash = 0xcbf29ce484222325ULL ^ seed;
        for (const QChar c : text) {
            hash ^= c.unicode();
            hash *= 0x100000001b3ULL;
        }
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        return static_cast<std::size_t>(hash);
    }
};
struct TextKeyEqual {
    using is_transparent = void;
    [[nodiscard]] bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

} // namespace foundation
