// nextTabStop and nextRadioItem: cyclic walks over the controls sorted by tab order.
#include "frontend/win32/focus_order.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace keldan {

namespace {

bool focusableKind(ControlKind kind) {
  return kind == ControlKind::RadioButton || kind == ControlKind::Button ||
         kind == ControlKind::Memo;
}

std::vector<const Control*> byTabOrder(const WindowModel& model) {
  std::vector<const Control*> ordered;
  for (const Control& c : model.controls())
    if (c.tabOrder >= 0) ordered.push_back(&c);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
  return ordered;
}

// The first control after `current` in the cyclic order that passes `accept`; when `current`
// is not in the order the walk starts at the beginning (forward) or the end.
std::string walk(const std::vector<const Control*>& ordered, const std::string& current,
                 bool forward, const std::function<bool(const Control&)>& accept) {
  const int n = static_cast<int>(ordered.size());
  int start = forward ? -1 : n;
  for (int i = 0; i < n; ++i)
    if (ordered[i]->name == current) start = i;
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (forward ? step : -step)) % n + n) % n;
    if (ordered[i]->name != current && accept(*ordered[i])) return ordered[i]->name;
  }
  return "";
}

}  // namespace

bool canTakeFocus(const Control& control) {
  return focusableKind(control.kind) && control.visible && control.enabled && control.tabOrder >= 0;
}

bool isTabStop(const Control& control) {
  return canTakeFocus(control) && (control.kind != ControlKind::RadioButton || control.checked);
}

std::string nextTabStop(const WindowModel& model, const std::string& current, bool forward) {
  return walk(byTabOrder(model), current, forward, isTabStop);
}

std::string nextRadioItem(const WindowModel& model, const std::string& current, bool forward) {
  const auto ordered = byTabOrder(model);
  const bool onRadio = std::any_of(ordered.begin(), ordered.end(), [&](const Control* c) {
    return c->name == current && c->kind == ControlKind::RadioButton;
  });
  if (!onRadio) return "";
  return walk(ordered, current, forward, [](const Control& c) {
    return c.kind == ControlKind::RadioButton && canTakeFocus(c);
  });
}

}  // namespace keldan
