/*
 * Gets a solved problem by choosing a random kind on the engine's drill and reading its state
 * back.
 */
#include "record/SentenceDraw.h"

#include <utility>

namespace brimbel {

// view_ must stay declared before drill_, whose constructor is handed it.
SentenceDraw::SentenceDraw(ProblemRandom random, ProblemRandom kindRandom)
    : kindRandom_(std::move(kindRandom)),
      drill_(
          view_, [](const DrillState&, std::function<void()>) {}, std::move(random)) {}

DrillState SentenceDraw::Next() {
  kindRandom_.Reseed();
  drill_.ChooseKind(static_cast<std::int16_t>(kindRandom_.RandomInt(4) - 1));
  return drill_.state();
}

}  // namespace brimbel
