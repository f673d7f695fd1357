#pragma once
// Axis-parallel rectangles with double edges. CRealRect has its y axis
// pointing down (top < bottom, as on a screen); CRealRectPosUp has it
// pointing up (top > bottom, as in north-up map coordinates). A rectangle
// whose four values are all exactly 0 counts as empty.
//
// Stored form (version 1, both variants): int32 version, doubles left, top,
// right, bottom.

#include "core/ISerializable.h"

class CRealRectBase : public Kve::ISerializable
{
public:
    CRealRectBase() = default;
    CRealRectBase(double left, double top, double right, double bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }

    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;

    virtual double Height() const = 0;
    virtual double Width() const { return right - left; }
    virtual void Center(double* x, double* y) const = 0;
    virtual bool Contains(double x, double y) const = 0;
    /// Each side moves in by p percent of the size (out for negative p).
    void DeflatePercent(int p);
    void DeflatePercentXY(int px, int py);
    void DeflateBy(double dx, double dy) { Deflate(dx, dy); }
    virtual void Normalize() = 0;
    /// Width shrinks by dx and height by dy around the same centre.
    virtual void Deflate(double dx, double dy) = 0;

    void SetEmpty() { left = top = right = bottom = 0.0; }
    void Set(double l, double t, double r, double b) { left = l, top = t, right = r, bottom = b; }
    bool operator==(const CRealRectBase& other) const;
    bool Assign(const CRealRectBase& other);
    bool IsEmpty() const { return left == 0.0 && top == 0.0 && right == 0.0 && bottom == 0.0; }
    bool IsValid() const;
    double AspectRatio() const;
    void Round();
    void OffsetX(double dx) { left += dx, right += dx; }
    void OffsetY(double dy) { top += dy, bottom += dy; }
    /// New x range keeping the aspect ratio around the old vertical centre.
    void SetXRangeKeepAspect(double l, double r);
    void SetYRangeKeepAspect(double t, double b);
    /// Grows to include the point (y-up: top is the maximum).
    void ExtendToPoint(double x, double y);
    void ExtendToRect(const CRealRectBase& r);

    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class CRealRect : public CRealRectBase
{
public:
    using CRealRectBase::CRealRectBase;
    double Height() const override { return bottom - top; }
    void Center(double* x, double* y) const override;
    bool Contains(double x, double y) const override;
    void Normalize() override;
    void Deflate(double dx, double dy) override;
    /// Empty unless the two overlap with positive area.
    CRealRect Intersection(const CRealRect& r) const;
};

class CRealRectPosUp : public CRealRectBase
{
public:
    using CRealRectBase::CRealRectBase;
    double Height() const override { return top - bottom; }
    void Center(double* x, double* y) const override;
    bool Contains(double x, double y) const override;
    void Normalize() override;
    void Deflate(double dx, double dy) override;
    /// Resizes around the centre.
    void SetSize(double w, double h);
    void SetSquareSize(double s) { SetSize(s, s); }
    CRealRectPosUp Intersection(const CRealRectPosUp& r) const;
    /// Copies a non-empty intersection to `out`; false when they do not overlap.
    bool GetIntersection(const CRealRectPosUp& r, CRealRectPosUp& out) const;
};
