#pragma once

namespace bk {

// One joint limit: a distance in metres for linear limits, an angle in
// degrees for angular ones. Bounciness 0 stops dead at the limit, 1 bounces back.
struct SoftJointLimit {
    float limit = 0;
    float bounciness = 0;
};

} // namespace bk
