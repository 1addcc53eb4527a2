/*
 * Decodes a question's picture on the first request and answers later ones from the held image, so
 * another path for that question counts only after clear().
 */
#include "gradebook/windows/widgets/QuestionPictureCache.h"

#include "foundation/Paths.h"

#include <QImageReader>

namespace gradebook {

bool QuestionPictureCache::load(int question, const QString& path)
{
    if (const auto held = pictures_.constFind(question); held != pictures_.constEnd())
        return !held->isNull();
    QImageReader reader(foundation::resolvePath(path));
    const QImage image = reader.read();
    ++decodes_;
    pictures_.insert(question, image);
    return !image.isNull();
}

} // namespace gradebook
