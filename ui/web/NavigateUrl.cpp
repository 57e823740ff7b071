#include "ui/web/NavigateUrl.h"

#include "ui/web/BrowserView.h"

namespace quorvane {

void navigateUrl(BrowserView* view, const QString& url)
{
    if (view)
        view->navigate(url);
}

} // namespace quorvane
