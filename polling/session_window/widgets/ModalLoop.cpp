#include "polling/session_window/widgets/ModalLoop.h"

#include "platform/Clock.h"

#include <QPointer>
#include <QWidget>

namespace polling {

namespace {

// Short enough that a click or a closing time is acted on at once.
constexpr int kSliceMs = 25;

} // namespace

void showModal(QWidget& window)
{
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
}

void waitUntilClosed(QWidget& window, platform::Clock& clock, const std::function<bool()>& stillOpen,
                     const std::function<void()>& eachSlice)
{
    const QPointer<QWidget> guard(&window);
    while (guard && stillOpen()) {
        clock.waitUpTo(kSliceMs);
        if (guard && eachSlice)
            eachSlice();
    }
    if (guard && !guard->isVisible())
        guard->setWindowModality(Qt::NonModal);
}

} // namespace polling
