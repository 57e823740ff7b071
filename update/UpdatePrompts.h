#pragma once

class QWidget;

namespace quorvane {

class UpdateFlow;

// Shows what the update flow asks the user: the update prompt (Yes / No) and a packaged client's
// word of a newer version in boxes owned by `promptParent` (none once it is gone), and the update's
// own notices in stand-alone boxes. `flow` and `promptParent` live on the user-interface thread.
void showUpdatePromptsIn(QWidget* promptParent, UpdateFlow& flow);

} // namespace quorvane
