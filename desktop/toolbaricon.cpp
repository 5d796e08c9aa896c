#include "desktop/toolbaricon.h"

#include <QDir>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

namespace lumarind {

namespace {

/// The folders of a theme's fixed-size pictures that toolbar commands use.
constexpr const char *kContexts[] = {"actions", "places", "status", "devices", "mimetypes"};

/// The theme's one-colour pictures of a name at each size it has, shapes only: the colour
/// comes from the palette when drawn.
QIcon symbolicShapes(const QString &themeName)
{
    QIcon shapes;
    const QString file = themeName + QStringLiteral("-symbolic.symbolic.png");
    for (const QString &theme : {QIcon::themeName(), QIcon::fallbackThemeName()}) {
        if (theme.isEmpty())
            continue;
        for (const QString &root : QIcon::themeSearchPaths()) {
            const QDir dir(root + QLatin1Char('/') + theme);
            for (const QString &size : dir.entryList({QStringLiteral("*x*")}, QDir::Dirs))
                for (const char *context : kContexts) {
                    const QString path = dir.filePath(size + QLatin1Char('/') + QLatin1String(context) +
                                                      QLatin1Char('/') + file);
                    if (QFile::exists(path))
                        shapes.addFile(path);
                }
        }
        if (!shapes.isNull())
            return shapes;
    }
    return shapes;
}

/// Draws the shapes in the palette's text colour for the mode, asked at every paint, so a
/// palette that changes while the program runs changes the pictures with it.
class TintedIconEngine final : public QIconEngine {
public:
    explicit TintedIconEngine(QIcon shapes) : m_shapes(std::move(shapes)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap picture = m_shapes.pixmap(size, scale, QIcon::Normal, state);
        if (picture.isNull())
            return picture;
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRect(QPoint(), picture.size()), colour(mode));
        return picture;
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_shapes.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_shapes.availableSizes(mode, state);
    }

    QIconEngine *clone() const override { return new TintedIconEngine(m_shapes); }
    QString key() const override { return QStringLiteral("lumarind-tinted"); }

private:
    static QColor colour(QIcon::Mode mode)
    {
        const QPalette palette = QGuiApplication::palette();
        return mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::WindowText)
                                       : palette.color(QPalette::Active, QPalette::WindowText);
    }

    QIcon m_shapes;
};

} // namespace

QIcon toolbarIcon(const QString &themeName)
{
    QIcon shapes = symbolicShapes(themeName);
    if (shapes.isNull())
        return {};
    return QIcon(new TintedIconEngine(std::move(shapes)));
}

} // namespace lumarind
