/*
 * Plain value records sit in TObjectList, which holds each one through a unique_ptr and frees it
 * on Clear or when the list itself is destroyed. Add hands back a raw pointer that stays valid
 * until then; callers never delete it.
 */
#pragma once
// Record classes kept in the program-wide owning lists.
#include <QString>
#include <memory>
#include <vector>

struct TOpenForm {
    QString FormTitle;
    QString FormName;
    int FormNumber = 0;
};

struct TReportCriterion {
    QString Criterion;
    QString Value;
};

struct TSelectionList {
    QString Type;
    QString Code;
    QString Name;
};

struct TVatRate {
    QString VATCode;
    QString Description;
    double VATRate = 0.0;
    QString FromDate;
    QString ToDate;
};

struct TParameter {
    QString ParamCode;
    int ParamNo = 0;
    QString ParamName;
    QString ParamValue;
};

struct TAccessRule {
    QString ModCode;
    int AccessNo = 0;
    QString AccessValue;
    QString AccessName;
};

struct TRepAccessRule {
    int AccessLevel = 0;
    QString Description;
    bool Allowed = false;
};

// An owning list: it frees its records when cleared or destroyed.
template <typename T>
class TObjectList {
public:
    // The vector moves only the unique_ptr when it grows, never the record, so earlier returned
    // pointers stay valid.
    T *Add(std::unique_ptr<T> rec) { items_.push_back(std::move(rec)); return items_.back().get(); }
    T *Add() { return Add(std::make_unique<T>()); }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    // at() throws std::out_of_range for any index outside 0..Count()-1; a negative index becomes a
    // huge size_t and throws too.
    T *operator[](int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    // Iteration yields the unique_ptr elements, so loop bodies reach fields through "->".
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
private:
    std::vector<std::unique_ptr<T>> items_;
};
