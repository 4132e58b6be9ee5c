#pragma once

// The B-spline unit of the chart library: a uniform cubic B-spline through a list of 2-D points,
// and the "Smoothing" series function that samples it. The contour lines and the surface's point
// smoothing use the same spline.

#include "chart/engine/Chart.h"

#include <vector>

struct TVertex {
    double x = 0;
    double y = 0;
    friend bool operator==(const TVertex&, const TVertex&) = default;
};

// A uniform cubic B-spline whose control points are the points given (the curve approximates
// them) or, with Interpolated, solved so that the curve passes through every point. A knuckle point
// is taken three times, so that the curve passes through it with a corner. The control points are
// built when a value is first asked for after a change.
class TBSpline : public TObject {
    KELVANOR_CLASS(TBSpline, TObject)
public:
    TBSpline();
    ~TBSpline() override;
    TBSpline(const TBSpline&) = delete;
    TBSpline& operator=(const TBSpline&) = delete;

    // Points are numbered 1 .. PointCount. Reading outside gives (0, 0); writing outside does
    // nothing.
    TVertex FGetPoint(int i) const;
    void FSetPoint(int i, const TVertex& Value);
    // The first and the last point are never knuckles.
    bool FGetKnuckle(int i) const;
    void FSetKnuckle(int i, bool Value);
    int PointCount() const { return FPointCount; }

    bool Build() const { return FBuild; }
    // false releases the control points.
    void FSetBuild(bool Value);
    bool Interpolated() const { return FInterpolated; }
    void FSetInterpolated(bool Value);
    // The number of samples callers take; at most 600.
    int Fragments() const { return FFragments; }
    void FSetFragments(int Value);
    // Control points without the two phantom ones; builds them first.
    int FGetNumberOfVertices();

    void AddPoint(double X, double Y);
    // No points, not interpolated, 100 fragments.
    void Clear();
    // The curve at t from 0 (first point) to 1 (last point); t outside is taken at the nearer end.
    TVertex Value(double t);

    // Builds the control points from the points.
    void Rebuild();

    // The most samples a caller takes of one curve.
    static constexpr int MaxFragments = 600;

private:
    void ClearVertexList();
    // Solves the interpolation system for the control points.
    void FInterpolate();
    // The points beyond each end that make the curve start at the first and end at the last
    // control point.
    void FPhantomPoints();

    // The interpolation system, tridiagonal: only these three diagonals are ever non-zero, so they
    // are all that is kept (rows and columns from 1). Alive during Rebuild only.
    std::vector<double> FSub;
    std::vector<double> FDiag;
    std::vector<double> FSuper;
    int FPointCount = 0;
    int FCapacity = 0;
    std::vector<TVertex> FPoints; // 1 .. FPointCount
    std::vector<TVertex> FVertexList; // 0 .. FNumberOfVertices + 1
    std::vector<bool> FKnuckles; // 1 .. FPointCount
    bool FBuild = false;
    int FNumberOfVertices = 0;
    bool FInterpolated = false;
    int FFragments = 100;
};

// Fills its series with the sampled B-spline through its one source's points: source point count
// times Factor samples (at most 600), from the first source point to the last.
class TSmoothingFunction : public TRirFunction {
    KELVANOR_CLASS(TSmoothingFunction, TRirFunction)
public:
    explicit TSmoothingFunction(TComponent* AOwner);

    AnsiString GetEditorClass() const override { return "TSmoothFuncEditor"; }
    // Clears the parent series and fills it; the period settings take no part.
    void AddPoints(TChartSeries* Source) override;

    bool Interpolate() const { return FInterpolate; }
    // Recalculates on a change.
    void SetInterpolate(bool Value);
    int Factor() const { return FFactor; }
    // At least 1; recalculates on a change.
    void SetFactor(int Value);

private:
    bool FInterpolate = true;
    int FFactor = 4;
};

// Unit start-up: the spline's classes enter the class registry and the smoothing function the
// function gallery's "Extended" page; shut-down takes the function out of the gallery again.
void InitializeRirBSpline();
void FinalizeRirBSpline();
