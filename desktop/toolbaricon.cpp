#include "desktop/toolbaricon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace lumarind {

namespace {

/// The folders of a theme's fixed-size pictures that toolbar commands use.
constexpr const char *kContexts[] = {"actions", "places", "status", "devices", "mimetypes"};

/// A theme's picture file of one size.
struct Shape {
    int size = 0;
    QString path;
};

/// The fixed-size folders ("16x16", ...) of a theme under a search root with their size,
/// listed once per run: every toolbar picture looks in the same folders.
const QList<Shape> &sizeFolders(const QString &themeFolder)
{
    static QHash<QString, QList<Shape>> listed;
    auto found = listed.find(themeFolder);
    if (found != listed.end())
        return *found;
    QList<Shape> folders;
    const QDir dir(themeFolder);
    for (const QString &name : dir.entryList({QStringLiteral("*x*")}, QDir::Dirs)) {
        bool isNumber = false;
        const int size = name.section(QLatin1Char('x'), 0, 0).toInt(&isNumber);
        if (isNumber && name == QStringLiteral("%1x%1").arg(size))
            folders.append({size, dir.filePath(name)});
    }
    return *listed.insert(themeFolder, folders);
}

/// The places of the theme's one-colour pictures of a name, one for each size folder, smallest
/// first. Only the smallest size's file is looked for (in each context until found); the others
/// are taken to sit in the same context and are looked at when drawn.
QList<Shape> symbolicShapes(const QString &themeName)
{
    const QString file = themeName + QStringLiteral("-symbolic.symbolic.png");
    for (const QString &theme : {QIcon::themeName(), QIcon::fallbackThemeName()}) {
        if (theme.isEmpty())
            continue;
        QList<Shape> folders;
        for (const QString &root : QIcon::themeSearchPaths())
            folders += sizeFolders(root + QLatin1Char('/') + theme);
        std::sort(folders.begin(), folders.end(),
                  [](const Shape &a, const Shape &b) { return a.size < b.size; });
        for (const Shape &folder : folders)
            for (const char *context : kContexts) {
                const QString inFolder = QLatin1Char('/') + QLatin1String(context) + QLatin1Char('/') + file;
                if (!QFile::exists(folder.path + inFolder))
                    continue;
                QList<Shape> shapes;
                for (const Shape &each : folders)
                    if (each.size >= folder.size)
                        shapes.append({each.size, each.path + inFolder});
                return shapes;
            }
    }
    return {};
}

/// Draws the shapes in the palette's text colour for the mode, asked at every paint, so a
/// palette that changes while the program runs changes the pictures with it. A size's file
/// is read when that size is first drawn.
class TintedIconEngine final : public QIconEngine {
public:
    explicit TintedIconEngine(QList<Shape> shapes) : m_shapes(std::move(shapes)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize wanted = actualSize(size * scale, mode, QIcon::Off);
        if (wanted.isEmpty())
            return {};
        QPixmap picture;
        // A size the theme lacks after all falls back to the next larger one, then smaller ones.
        const qsizetype first = best(wanted.width());
        for (qsizetype i = first; picture.isNull() && i < m_shapes.size(); ++i)
            picture = shape(i);
        for (qsizetype i = first - 1; picture.isNull() && i >= 0; --i)
            picture = shape(i);
        if (picture.isNull())
            return {};
        if (picture.size() != wanted)
            picture = picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRect(QPoint(), picture.size()), colour(mode));
        painter.end();
        picture.setDevicePixelRatio(scale);
        return picture;
    }

    /// Never larger than asked: a smaller picture is not blown up.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (m_shapes.isEmpty() || side <= 0)
            return {};
        return QSize(1, 1) * std::min(side, m_shapes.at(best(side)).size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const Shape &shape : m_shapes)
            sizes.append(QSize(shape.size, shape.size));
        return sizes;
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

    /// The index of the smallest picture at least side pixels large, else of the largest.
    qsizetype best(int side) const
    {
        for (qsizetype i = 0; i < m_shapes.size(); ++i)
            if (m_shapes.at(i).size >= side)
                return i;
        return m_shapes.size() - 1;
    }

    QPixmap shape(qsizetype index)
    {
        if (index < 0)
            return {};
        auto loaded = m_loaded.find(index);
        if (loaded == m_loaded.end())
            loaded = m_loaded.insert(index, QPixmap(m_shapes.at(index).path));
        return *loaded;
    }

    QList<Shape> m_shapes;
    QHash<qsizetype, QPixmap> m_loaded;
};

} // namespace

QIcon toolbarIcon(const QString &themeName)
{
    QList<Shape> shapes = symbolicShapes(themeName);
    if (shapes.isEmpty())
        return {};
    return QIcon(new TintedIconEngine(std::move(shapes)));
}

} // namespace lumarind
