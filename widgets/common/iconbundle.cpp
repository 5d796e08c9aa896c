/*
 * Loads the desktop's item icons. It registers the Qt binary resource beside the program, reads
 * the icon count from it, and records the PNG files of each numbered folder; the order file is
 * loaded with that count into the IconLibrary. If the bundle is absent, will not register or has
 * no count, the result is a placeholder object whose library comes from the order file with a
 * count of 0. Pictures are decoded only when icon() first asks for a number, and are then cached.
 */
#include "widgets/common/iconbundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QStringList>

namespace lumarind {

namespace {

QString placeholderNote()
{
    return QStringLiteral("; plain pictures are shown instead.");
}

/// Each load registers under a root of its own, so that a second bundle (another folder,
/// a test) never mixes with the first. Registrations last for the run: icons read their
/// pictures lazily.
QString nextResourceRoot()
{
    // The counter is incremented before use, so the first root is /lumarind-icons/1, the second
    // /lumarind-icons/2.
    static int loads = 0;
    return QStringLiteral("/lumarind-icons/%1").arg(++loads);
}

} // namespace

// Each bundle draws its own placeholder once, here, and reuses it for every number it cannot show.
IconBundle::IconBundle(IconLibrary library, bool placeholder)
    : m_library(std::move(library)), m_placeholder(placeholder), m_placeholderIcon(placeholderIcon())
{}

QIcon IconBundle::placeholderIcon()
{
    QIcon icon;
    // The placeholder is drawn at 16 and 32 pixels. The pen width, inset and corner radius scale
    // with the size: at 32 pixels the pen is 2, the inset 4 and the rounded square 24x24.
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), size / 16.0));
        painter.setBrush(QColor(0xE0, 0xE0, 0xE0));
        const qreal inset = size / 8.0;
        painter.drawRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size / 8.0,
                                size / 8.0);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

IconBundle IconBundle::load(const QString &programDir, QString *errorOut)
{
    const QDir dir(programDir);
    const QString bundlePath = dir.filePath(QString::fromLatin1(kBundleFileName));
    // The order file's path is encoded with the file system's encoding, because the core takes it
    // as a byte string.
    const std::string orderPath =
        QFile::encodeName(dir.filePath(QString::fromLatin1(IconLibrary::kOrderFileName))).toStdString();
    // fail writes a line such as "The item icon bundle <path> is missing; plain pictures are shown
    // instead." when errorOut is given. It always returns a placeholder bundle.
    auto fail = [&](const QString &why) {
        if (errorOut)
            *errorOut =
                QStringLiteral("The item icon bundle %1 %2%3").arg(bundlePath, why, placeholderNote());
        // The order file still says which icons the pickers offer.
        return IconBundle(IconLibrary::load(orderPath, 0), true);
    };

    if (!QFileInfo(bundlePath).isFile())
        return fail(QStringLiteral("is missing"));
    const QString root = nextResourceRoot();
    if (!QResource::registerResource(bundlePath, root))
        return fail(QStringLiteral("is damaged"));

    const QString prefix = QLatin1Char(':') + root;
    QFile countFile(prefix + QStringLiteral("/count"));
    if (!countFile.open(QIODevice::ReadOnly)) {
        // The resource is unregistered again, because the placeholder bundle returned instead
        // never reads from it.
        QResource::unregisterResource(bundlePath, root);
        return fail(QStringLiteral("has no icon count"));
    }
    const QString countText = QString::fromUtf8(countFile.readAll());
    // The view borrows countText's UTF-16 data, which stays alive until this function returns.
    const uint16_t count = IconLibrary::parseCount(
        TextView(reinterpret_cast<const char16_t *>(countText.utf16()), countText.size()));

    IconBundle bundle(IconLibrary::load(orderPath, count), false);
    const QDir iconsDir(prefix + QStringLiteral("/icons"));
    // Only folder names that parse as numbers from 0 to 65535 count. For example, "12" is kept,
    // while "abc" and "70000" are skipped.
    for (const QString &numberName : iconsDir.entryList(QDir::Dirs)) {
        bool isNumber = false;
        const uint number = numberName.toUInt(&isNumber);
        if (!isNumber || number > 0xFFFF)
            continue;
        const QDir folder(iconsDir.filePath(numberName));
        std::vector<Picture> pictures;
        for (const QString &file : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
            pictures.push_back({folder.filePath(file), QFileInfo(file).baseName().toInt()});
        // A folder without PNG files is left out, so its number shows the placeholder.
        if (!pictures.empty())
            bundle.m_pictures.emplace(static_cast<uint16_t>(number), std::move(pictures));
    }

    QStringList missing;
    // Every image icon the library lists that has no pictures is named. The bundle is still
    // usable; only errorOut reports the gap, for example "... has no picture for icon 3, 17; plain
    // pictures are shown instead."
    for (uint16_t number : bundle.m_library.imageIcons())
        if (!bundle.m_pictures.count(number))
            missing << QString::number(number);
    // errorOut is cleared to an empty text when every listed icon has pictures.
    if (errorOut)
        *errorOut = missing.isEmpty()
                        ? QString()
                        : QStringLiteral("The item icon bundle %1 has no picture for icon %2%3")
                              .arg(bundlePath, missing.join(QStringLiteral(", ")), placeholderNote());
    return bundle;
}

QIcon IconBundle::icon(uint16_t number) const
{
    if (auto it = m_icons.find(number); it != m_icons.end())
        return it->second;
    auto pictures = m_pictures.find(number);
    // A number without pictures gets the placeholder directly, and nothing is cached for it.
    if (pictures == m_pictures.end())
        return m_placeholderIcon;
    QIcon icon;
    for (const Picture &picture : pictures->second)
        icon.addFile(picture.path, QSize(picture.size, picture.size));
    // A picture that does not decode shows the placeholder, as a missing one does.
    if (icon.isNull())
        icon = m_placeholderIcon;
    // The first decode of a number is cached, whether it produced the real pictures or the
    // placeholder fallback, so the files are read only once.
    return m_icons.emplace(number, icon).first->second;
}

} // namespace lumarind
