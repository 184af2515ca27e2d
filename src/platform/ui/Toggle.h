#pragma once
#include <functional>
#include <vector>

#include "platform/ui/Image.h"

namespace bk {

class ToggleGroup;

// An on/off box. In a group, switching one on switches the others off.
class Toggle : public Image {
public:
    bool interactable = true;
    Handle<ToggleGroup> group;
    Vec4 onColor{0.95f, 0.75f, 0.2f, 1};
    std::vector<std::function<void(bool)>> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }

    void onEnable() override;
    void onDisable() override;
    bool handlesPointer() const override { return true; }
    void pointerUp(const Vec2&, bool inside) override;
    void draw(Layer2D& layer, float alpha, float scale) override;

private:
    friend class ToggleGroup;
    void notify();
    bool isOn_ = false;
};

// Keeps at most one toggle of the group on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void toggleChanged(Toggle& t);
    void add(Toggle& t);
    void remove(Toggle& t);
    Toggle* activeToggle() const;

private:
    std::vector<Handle<Toggle>> toggles_;
};

} // namespace bk
