#pragma once
// Bass and crystal enhancement as EQ curves: each band's base gain scaled by the amount (0..1).

#include <map>

namespace torvelina {

using EqCurveDb = std::map<int, double>;  // band frequency in Hz -> gain in dB

class BassEnhancementService {
public:
    static EqCurveDb calculateCurve(double amount);
};

class CrystalSoundService {
public:
    static EqCurveDb calculateCurve(double amount);
};

}  // namespace torvelina
