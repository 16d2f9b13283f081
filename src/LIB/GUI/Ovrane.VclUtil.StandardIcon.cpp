#include "LIB/GUI/Ovrane.VclUtil.StandardIcon.h"

#include <QApplication>
#include <QHash>
#include <QPair>
#include <algorithm>

namespace {

using TKey = QPair<const QStyle*, int>;

QHash<TKey, QIcon>& Cache()
{
    static QHash<TKey, QIcon> cache;
    return cache;
}

// Drops every icon of AStyle; its address may be taken by a later style.
void Forget(const QObject* AStyle)
{
    QHash<TKey, QIcon>& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();)
        it = it.key().first == AStyle ? cache.erase(it) : std::next(it);
}

} // namespace

QIcon StandardIcon(QStyle* AStyle, QStyle::StandardPixmap APixmap)
{
    QStyle* style = AStyle ? AStyle : QApplication::style();
    if (!style)
        return QIcon();
    QHash<TKey, QIcon>& cache = Cache();
    const TKey key(style, int(APixmap));
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    const bool known = std::any_of(cache.keyBegin(), cache.keyEnd(),
                                   [style](const TKey& AKey) { return AKey.first == style; });
    if (!known)
        QObject::connect(style, &QObject::destroyed, [](QObject* AStyle) { Forget(AStyle); });
    const QIcon icon = style->standardIcon(APixmap);
    cache.insert(key, icon);
    return icon;
}

int StandardIconCacheCount()
{
    return int(Cache().size());
}
