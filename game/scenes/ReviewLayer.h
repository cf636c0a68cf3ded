// The request to review the app in the store.
#pragma once

#include "engine/core/Layer.h"

// User data of the review popup's buttons.
enum eReviewButton {
    eReviewButton_Close = 0,
    eReviewButton_Ok = 1,
};

class ReviewLayer : public engine::Layer {
public:
    static ReviewLayer* create();
    // Sends request 80.
    bool init() override;
    // Sends the same requests as a notice closing.
    ~ReviewLayer() override;

    void ButtonCallback(engine::Node* sender);

private:
    ReviewLayer() = default;
};
