#pragma once

// The basic series functions: sum, difference, product, quotient, maximum, minimum, mean, a user
// formula y = f(x), median and mode, and the base of functions that slide a window along their
// source. Each computes its parent series' points from the parent's data sources; the grouping by
// period and the placing of results belong to TRirFunction (chart/engine/RirEngine.h).

#include "chart/engine/Chart.h"

#include <vector>

// The base of functions that slide a window of Period points along their one source. Each result
// sits at the X of the last point of its window, so the first Period - 1 points give none.
class TRirMovingFunction : public TRirFunction {
    KELVANOR_CLASS(TRirMovingFunction, TRirFunction)
public:
    explicit TRirMovingFunction(TComponent* AOwner);
    void DoCalculation(TChartSeries* Source, TChartValueList* NotMandatory) override;
};

// The sum of the values.
class TAddRirFunction : public TRirFunction {
    KELVANOR_CLASS(TAddRirFunction, TRirFunction)
public:
    explicit TAddRirFunction(TComponent* AOwner)
        : TRirFunction(AOwner)
    {
    }
    double Calculate(TChartSeries* Source, int FirstIndex, int LastIndex) override;
    double CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex) override;
};

// Functions that combine the values of several sources at one point index, in list order. Over
// a single source they give 0.
class TManySeriesRirFunction : public TRirFunction {
    KELVANOR_CLASS(TManySeriesRirFunction, TRirFunction)
public:
    explicit TManySeriesRirFunction(TComponent* AOwner)
        : TRirFunction(AOwner)
    {
    }
    double CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex) override;
    // The running result combined with the next source's value.
    virtual double CalculateValue(double /*AResult*/, double /*AValue*/) { return 0; }
};

class TSubtractRirFunction : public TManySeriesRirFunction {
    KELVANOR_CLASS(TSubtractRirFunction, TManySeriesRirFunction)
public:
    explicit TSubtractRirFunction(TComponent* AOwner)
        : TManySeriesRirFunction(AOwner)
    {
    }
    double CalculateValue(double AResult, double AValue) override { return AResult - AValue; }
};

class TMultiplyRirFunction : public TManySeriesRirFunction {
    KELVANOR_CLASS(TMultiplyRirFunction, TManySeriesRirFunction)
public:
    explicit TMultiplyRirFunction(TComponent* AOwner)
        : TManySeriesRirFunction(AOwner)
    {
    }
    double CalculateValue(double AResult, double AValue) override { return AResult * AValue; }
};

// A value of 0 leaves the quotient unchanged instead of failing.
class TDivideRirFunction : public TManySeriesRirFunction {
    KELVANOR_CLASS(TDivideRirFunction, TManySeriesRirFunction)
public:
    explicit TDivideRirFunction(TComponent* AOwner)
        : TManySeriesRirFunction(AOwner)
    {
    }
    double CalculateValue(double AResult, double AValue) override
    {
        return AValue == 0 ? AResult : AResult / AValue;
    }
};

// The greatest value.
class THighRirFunction : public TRirFunction {
    KELVANOR_CLASS(THighRirFunction, TRirFunction)
public:
    explicit THighRirFunction(TComponent* AOwner)
        : TRirFunction(AOwner)
    {
    }
    double Calculate(TChartSeries* Source, int FirstIndex, int LastIndex) override;
    double CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex) override;
};

// The smallest value.
class TLowRirFunction : public TRirFunction {
    KELVANOR_CLASS(TLowRirFunction, TRirFunction)
public:
    explicit TLowRirFunction(TComponent* AOwner)
        : TRirFunction(AOwner)
    {
    }
    double Calculate(TChartSeries* Source, int FirstIndex, int LastIndex) override;
    double CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex) override;
};

// The mean of the values; without IncludeNulls the null points take no part. 0 when no value
// takes part.
class TAverageRirFunction : public TRirFunction {
    KELVANOR_CLASS(TAverageRirFunction, TRirFunction)
public:
    explicit TAverageRirFunction(TComponent* AOwner)
        : TRirFunction(AOwner)
    {
    }
    AnsiString GetEditorClass() const override { return "TAverageFuncEditor"; }
    double Calculate(TChartSeries* Source, int FirstIndex, int LastIndex) override;
    double CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex) override;

    bool IncludeNulls() const { return FIncludeNulls; }
    // Recalculates on a change.
    void SetIncludeNulls(bool Value);

private:
    bool FIncludeNulls = true;
};

class TCustomRirFunction;
// Sets y for x. y holds 0 when the handler is entered.
using TCalculateEvent = Event<void(TCustomRirFunction* Sender, const double x, double& y)>;

// The user formula: NumPoints points from StartX on, Period apart, each y given by OnCalculate.
// It needs no data source and ignores any it has; without a handler it adds nothing.
class TCustomRirFunction : public TRirFunction {
    KELVANOR_CLASS(TCustomRirFunction, TRirFunction)
public:
    explicit TCustomRirFunction(TComponent* AOwner);
    AnsiString GetEditorClass() const override { return "TCustomFunctionEditor"; }
    // Clears the parent series and fills it with the formula's points.
    void AddPoints(TChartSeries* Source) override;
    bool CanAddPoints() const override { return static_cast<bool>(OnCalculate); }

    // The x whose y the handler is asked for.
    double X() const { return FX; }

    int NumPoints = 100;
    double StartX = 0;
    TCalculateEvent OnCalculate;

private:
    double FX = 0;
};

// Functions whose result comes from the values in ascending order. They read the source's
// mandatory values; without IncludeNulls the null points take no part. 0 when no value does.
class TCustomSortedFunction : public TRirFunction {
    KELVANOR_CLASS(TCustomSortedFunction, TRirFunction)
public:
    explicit TCustomSortedFunction(TComponent* AOwner)
        : TRirFunction(AOwner)
    {
    }
    double Calculate(TChartSeries* Source, int FirstIndex, int LastIndex) override;
    double CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex) override;

    bool IncludeNulls() const { return FIncludeNulls; }
    // Recalculates on a change.
    void SetIncludeNulls(bool Value);

    // Inserts Value into the first Number collected values, after every value not greater than
    // it, so that equal values keep their order of arrival. Values that are not numbers sort last.
    void AddValue(double Value, int Number);
    // The result over the collected values (at least one).
    virtual double CalcResult() { return 0; }

protected:
    // The collected values in ascending order; alive during one calculation only.
    std::vector<double> FValues;

private:
    // CalcResult over what was collected (0 for nothing); releases the values.
    double TakeResult();

    bool FIncludeNulls = true;
};

// The middle value; for an even count the mean of the two middle values.
class TMedianRirFunction : public TCustomSortedFunction {
    KELVANOR_CLASS(TMedianRirFunction, TCustomSortedFunction)
public:
    explicit TMedianRirFunction(TComponent* AOwner)
        : TCustomSortedFunction(AOwner)
    {
    }
    double CalcResult() override;
};

// The most frequent value; among equally frequent ones the smallest.
class TModeRirFunction : public TCustomSortedFunction {
    KELVANOR_CLASS(TModeRirFunction, TCustomSortedFunction)
public:
    explicit TModeRirFunction(TComponent* AOwner)
        : TCustomSortedFunction(AOwner)
    {
    }
    double CalcResult() override;
};

// Unit start-up: the function classes enter the class registry (streams name functions by class)
// and the function gallery's "Standard" page. They stay registered until the program ends.
void InitializeRirFunci();
