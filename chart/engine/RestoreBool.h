#pragma once

// Sets a flag for the time of a scope and puts its old value back however the scope is left.
class TRestoreBool {
public:
    TRestoreBool(bool& Field, bool Value)
        : field_(Field)
        , saved_(Field)
    {
        field_ = Value;
    }
    ~TRestoreBool() { field_ = saved_; }
    TRestoreBool(const TRestoreBool&) = delete;
    TRestoreBool& operator=(const TRestoreBool&) = delete;

private:
    bool& field_;
    bool saved_;
};
