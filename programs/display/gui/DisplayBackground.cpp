/*
 * Repaints the single kept image through the caller's `draw` when the key differs.
 */
#include "programs/display/gui/DisplayBackground.h"

#include <QPainter>

namespace Kve
{

const QImage& DisplayBackground::For(const Key& key, const std::function<void(QPainter&)>& draw)
{
    if (image_.isNull() || !(key == key_))
    {
        // The new pixels start uninitialised, so `draw` has to cover them all.
        image_ = QImage(key.size, key.format);
        QPainter painter(&image_);
        draw(painter);
        key_ = key;
    }
    return image_;
}

} // namespace Kve
