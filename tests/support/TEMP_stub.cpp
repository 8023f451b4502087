// TEMPORARY: stands in for the return-register clear until the program-wide
// state lands; removed when it does.
#include "foundation/state/globals.h"

// An empty Kind clears all four register kinds: strings become empty, ints and doubles zero, and
// bools false. 'S', 'I', 'D' or 'B' clears only that kind. Any other value, lower case included,
// clears nothing and leaves every register as it was.
void sg_ClearReturns(const QString &Kind) {
    const bool all = Kind.isEmpty();
    if (all || Kind == QLatin1String("S")) {
        for (QString *s : {&RetStr1, &RetStr2, &RetStr3, &RetStr4, &RetStr5, &RetStr6, &RetStr7,
                           &RetStr8, &RetStr9, &RetStr10, &RetStr11, &RetStr12, &RetStr13,
                           &RetStr14, &RetStr15})
            s->clear();
    }
    if (all || Kind == QLatin1String("I")) {
        for (int *i : {&RetInt1, &RetInt2, &RetInt3, &RetInt4, &RetInt5, &RetInt6, &RetInt7,
                       &RetInt8, &RetInt9, &RetInt10, &RetInt11, &RetInt12})
            *i = 0;
    }
    if (all || Kind == QLatin1String("D")) {
        for (double *d : {&RetDbl1, &RetDbl2, &RetDbl3, &RetDbl4, &RetDbl5, &RetDbl6, &RetDbl7,
                          &RetDbl8, &RetDbl9, &RetDbl10, &RetDbl11, &RetDbl12})
            *d = 0.0;
    }
    if (all || Kind == QLatin1String("B")) {
        for (bool *b : {&RetBool1, &RetBool2, &RetBool3, &RetBool4, &RetBool5, &RetBool6})
            *b = false;
    }
}
