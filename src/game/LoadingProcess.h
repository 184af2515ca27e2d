#pragma once
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class LoadOperation;
class Slider;
class Text;

// The loading scene's one job: load, in the background, the scene the
// scene changer saved, showing how far it has got.
class LoadingProcess : public Component {
public:
    // The bar and the percentage under it (optional).
    Handle<Slider> progressBar;
    Handle<Text> progressText;

    void onStart() override;
    void onFrame() override;

private:
    Task Load();
    std::shared_ptr<LoadOperation> op_;
};

} // namespace bk
