#include "ui/Module1Windows.h"

#include "platform/Geometry.h"

#include "ui/Twips.h"
#include "ui/modSetControlStyles.h"

#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Module1 {

namespace {

QPoint CentredPlace(QWidget* form) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return form->pos();
    const QRect s = screen->geometry();
    const QSize f = form->frameGeometry().size();
    // A form larger than the screen starts at the screen's corner, its title bar reachable.
    return QPoint(s.left() + std::max(0, (s.width() - f.width()) / 2),
                  s.top() + std::max(0, (s.height() - f.height()) / 2));
}

// A form centred before it is first shown may not have its final size yet (its layout sizes it
// as it is shown): centre it again at that showing, unless something has placed it since.
class CentreAtFirstShow : public QObject {
public:
    CentreAtFirstShow(QWidget* form, QPoint placed) : QObject(form), placed_(placed) {
        form->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* form = static_cast<QWidget*>(watched);
            if (form->pos() == placed_)
                form->move(CentredPlace(form));
            deleteLater();
            form->removeEventFilter(this);
        }
        return false;
    }

private:
    QPoint placed_;
};

} // namespace

void CenterForm(QWidget* form) {
    if (!form)
        return;
    form->move(CentredPlace(form));
    if (!form->isVisible())
        new CentreAtFirstShow(form, form->pos());
    modSetControlStyles::SetFormBackColor(form);
}

void ClientToScreenTwips(QWidget* form, float& X, float& Y) {
    if (!form)
        return;
    const QPoint p(Geometry::twipsToPixels(X), Geometry::twipsToPixels(Y));
    const QPoint g = form->mapToGlobal(p);
    X = static_cast<float>(Geometry::pixelsToTwips(g.x()));
    Y = static_cast<float>(Geometry::pixelsToTwips(g.y()));
}

QString AddDialogFilter(const QString& filter, const QString& description, const QString& pattern) {
    QString out = filter;
    if (!out.isEmpty())
        out += QLatin1Char('|');
    out += description + QLatin1String(" (") + pattern + QLatin1String(")|") + pattern;
    return out;
}

QStringList DialogNameFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts.at(i);
        // The description usually repeats the pattern in parentheses; Qt wants it once.
        const qsizetype paren = description.lastIndexOf(QLatin1String(" ("));
        if (paren >= 0 && description.endsWith(QLatin1Char(')')))
            description.truncate(paren);
        out << description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

void AddDialogFilter(QFileDialog* dialog, const QString& description, const QString& pattern) {
    if (!dialog)
        return;
    // A fresh dialog's own default filter is replaced by the program's list.
    QStringList filters;
    if (dialog->property("brennomatFilterSet").toBool())
        filters = dialog->nameFilters();
    filters << DialogNameFilters(AddDialogFilter(QString(), description, pattern));
    dialog->setNameFilters(filters);
    dialog->setProperty("brennomatFilterSet", true);
}

void CopyControlRect(QWidget* source, QWidget* destination) {
    if (source && destination)
        destination->setGeometry(source->geometry());
}

void CopyControlPosition(QWidget* destination, QWidget* source) {
    if (source && destination)
        destination->move(source->pos());
}

} // namespace Module1

void Module1::ReleaseControlSignals(QWidget* form) {
    if (!form)
        return;
    for (QObject* control : form->findChildren<QObject*>())
        QObject::disconnect(control, nullptr, form, nullptr);
}
