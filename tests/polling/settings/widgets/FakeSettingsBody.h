/*
 * Provides a small real widget to stand in for a settings tab body where the true tabs are not
 * needed. Typing in its box goes straight into the fake model, and refresh() brings the model's
 * text back into the box. The focus check and the activations are counted in a struct owned by the
 * test.
 */
#pragma once

#include "polling/settings/widgets/SettingsTabBody.h"
#include "tests/polling/settings/FakeSettingsTabs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace settingstest {

// A tab body over a fake model: one text box (`txtFake`) that mirrors the model and a "?"
// button (`cmdFakeHelp`). Its focus check passes unless the test says otherwise.
class FakeSettingsBody final : public polling::SettingsTabBody {
public:
    // Kept outside the body, so a test can change the answer and read the counters while the body
    // is in use.
    struct Checks {
        bool accept = true;
        int asked = 0;
        int activations = 0;
    };

    // The model and the checks are held by reference and must outlive the body.
    FakeSettingsBody(FakeTabModel& model, polling::SettingsLayout layout, std::function<void()> openHelp,
                     Checks& checks, QWidget* parent)
        : polling::SettingsTabBody(parent), model_(model), checks_(checks)
    {
        QFont font = this->font();
        font.setPointSizeF(layout == polling::SettingsLayout::LargeFonts ? 7.5 : 11.25);
        setFont(font);

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* group = new QGroupBox(QStringLiteral("The %1 tab").arg(model.name()), this);
        auto* form = new QFormLayout(group);
        box_ = new QLineEdit(group);
        box_->setObjectName(QStringLiteral("txtFake"));
        box_->setMinimumWidth(260);
        auto* row = new QHBoxLayout;
        row->addWidget(box_);
        auto* help = new QPushButton(QStringLiteral("?"), group);
        help->setObjectName(QStringLiteral("cmdFakeHelp"));
        help->setFixedWidth(28);
        row->addWidget(help);
        form->addRow(QStringLiteral("A setting of this tab:"), row);
        column->addWidget(group);

        // textEdited reports only the user's typing, not setText, so refresh() does not write back
        // into the model.
        QObject::connect(box_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.text = text; });
        QObject::connect(help, &QPushButton::clicked, this, [openHelp = std::move(openHelp)] { openHelp(); });
        // Shows the model's present text from the start.
        refresh();
    }

    void refresh() override { box_->setText(model_.text); }
    void activated() override { ++checks_.activations; }
    [[nodiscard]] bool validateFocus() override
    {
        ++checks_.asked;
        return checks_.accept;
    }

private:
    FakeTabModel& model_;
    Checks& checks_;
    QLineEdit* box_ = nullptr;
};

} // namespace settingstest
