#pragma once

#include "polling/web_voting/InstructorSetup.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace polling {

// frmEnableNimbuvo, "Nimbuvo and Orbela Setup": the instructor's registration with the web
// service and the open course's web and satellite switches. Thin over InstructorSetup. It
// closes only through Cancel, or through Submit once everything is saved; the window system's
// close and Escape are refused.
class EnableNimbuvoWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr int kEmailLimit = 200;
    static constexpr int kPasswordLimit = 200;
    static constexpr int kNameLimit = 100;
    static constexpr int kMiddleNameLimit = 1;
    static constexpr int kZipLimit = 50;

    // `editCourses` shows the web course list (the Edit button) over the window it is given.
    EnableNimbuvoWindow(InstructorSetup::Services services, std::function<void(QWidget* parent)> editCourses,
                        QWidget* parent = nullptr);

    // The opening: fills the boxes from the stored account, the service and the course.
    void load();

    [[nodiscard]] InstructorSetup& setup() { return setup_; }
    // The box a refusal focuses, for tests; null for None.
    [[nodiscard]] QWidget* fieldWidget(SetupField field) const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void readForm();
    void showForm();
    void showInstitutions();
    void focusField(SetupField field);
    void onLookupClicked();
    void onSubmitClicked();
    void onCancelClicked();

    InstructorSetup setup_;
    std::function<void(QWidget* parent)> editCourses_;
    QLineEdit* emailBox_ = nullptr;
    QLineEdit* confirmEmailBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QLineEdit* confirmPasswordBox_ = nullptr;
    QLineEdit* firstNameBox_ = nullptr;
    QLineEdit* middleNameBox_ = nullptr;
    QLineEdit* lastNameBox_ = nullptr;
    QLineEdit* zipBox_ = nullptr;
    QPushButton* lookupButton_ = nullptr;
    QComboBox* institutionList_ = nullptr;
    QCheckBox* webVotingBox_ = nullptr;
    QCheckBox* remoteVotingBox_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* submitButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool closing_ = false;
};

} // namespace polling
