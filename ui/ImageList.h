#pragma once
// A list of equally sized images that cells index into.

#include <QPixmap>
#include <vector>

class CImageList
{
public:
    CImageList(int width, int height) : m_width(width), m_height(height) {}
    int Add(const QPixmap& image)
    {
        m_images.push_back(image);
        return int(m_images.size()) - 1;
    }
    int GetImageCount() const { return int(m_images.size()); }
    /// True when the list describes image `index`.
    bool HasImage(int index) const { return index >= 0 && index < GetImageCount(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const QPixmap& Image(int index) const { return m_images.at(std::size_t(index)); }

private:
    int m_width;
    int m_height;
    std::vector<QPixmap> m_images;
};
