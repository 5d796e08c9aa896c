#pragma once

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace lumarind {

/// The smallest height of anything a finger taps on the handheld's forms, in pixels.
inline constexpr int kTapHeight = 40;

/// Makes every button, box, edit and list entry below form at least kTapHeight high and
/// gives check boxes and radio buttons indicators big enough to hit.
void makeTappable(QWidget *form);

/// A page that scrolls up and down when the screen is too low for it.
QWidget *scrollable(QWidget *page);

/// A handheld form: the caption with the OK button at the top right, the form's own
/// controls in body(), and at the bottom the menu bar with "Cancel" when the form can be
/// cancelled. Forms fill the small screen; on a larger one they keep a handheld's width.
class FormFrame : public QDialog {
    Q_OBJECT
public:
    enum class Cancel { None, Offered };

    FormFrame(const QString &caption, Cancel cancel, QWidget *parent);

    QVBoxLayout *body() const { return m_body; }
    /// The bottom menu bar, for forms that add their own menus beside "Cancel".
    QHBoxLayout *menuBar() const { return m_menuBar; }
    QPushButton *okButton() const { return m_ok; }
    /// Null when the form cannot be cancelled.
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_body;
    QHBoxLayout *m_menuBar;
    QPushButton *m_ok;
    QPushButton *m_cancel = nullptr;
    bool m_tappable = false;
};

} // namespace lumarind
