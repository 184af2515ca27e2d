#include "fighter/weapons/BK_Dismemberment.h"

#include "fighter/FighterLinks.h"

namespace bk {

void BK_Dismemberment::onCreate() {
    if (!dismemberContainer) dismemberContainer = FighterLinks::containers().dismemberContainer;
}

int BK_Dismemberment::cutsAsked() const {
    int n = 0;
    for (int a : asked_) n += a;
    return n;
}

// The cuts are counted and leave the fighter whole until severing is built.
void BK_Dismemberment::BodyLowerSever() {
    ask(BodyLower);
}
void BK_Dismemberment::BodyUpperSever() {
    ask(BodyUpper);
}
void BK_Dismemberment::HeadSever() {
    ask(Head);
}
void BK_Dismemberment::ArmLeftSever() {
    ask(ArmLeft);
}
void BK_Dismemberment::ArmRightSever() {
    ask(ArmRight);
}
void BK_Dismemberment::HandLeftSever() {
    ask(HandLeft);
}
void BK_Dismemberment::HandRightSever() {
    ask(HandRight);
}
void BK_Dismemberment::LegLeftSever() {
    ask(LegLeft);
}
void BK_Dismemberment::LegRightSever() {
    ask(LegRight);
}
void BK_Dismemberment::FootLeftSever() {
    ask(FootLeft);
}
void BK_Dismemberment::FootRightSever() {
    ask(FootRight);
}

} // namespace bk
