/*
 * Ties string keys to factory lambdas, each of which creates a fresh object when it runs. The two
 * picker cells go to the nib table and take no settings. The three screens go to the class table,
 * where the account screens also read one optional property from the Json handed to the factory
 * and the photo grid ignores it.
 */
#include "app/account_and_picker_scenes.h"

#include "app/ll_local_image_collection_view_cell.h"
#include "app/ll_local_image_view_controller.h"
#include "app/ll_local_photo_libray_cell.h"
#include "app/login_view_controller.h"
#include "app/register_view_controller.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/storyboard.h"

using namespace platform;

void registerAccountAndPickerScenes() {
    Nib::registerView(LLLocalImageCollectionViewCell::kIdentifier,
                      [] { return View::create<LLLocalImageCollectionViewCell>(); });
    Nib::registerView(LLLocalPhotoLibrayCell::kNibName,
                      [] { return View::create<LLLocalPhotoLibrayCell>(); });

    ClassRegistry::registerClass("LoginViewController", [](const Json& properties) {
        auto login = ViewControllerBase::create<LoginViewController>();
        // The setter is called only when the property is there, so without it the screen keeps its
        // own starting value.
        if (auto telePhone = optionalStringMember(properties, "telePhone")) login->setTelePhone(telePhone);
        return login;
    });
    // The title chooses the road: "注册" registers, any other resets a password.
    ClassRegistry::registerClass("RegisterViewController", [](const Json& properties) {
        auto screen = ViewControllerBase::create<RegisterViewController>();
        if (auto title = optionalStringMember(properties, "title")) screen->setTitle(title);
        return screen;
    });
    ClassRegistry::registerClass("LLLocalImageViewController", [](const Json&) {
        return ViewControllerBase::create<LLLocalImageViewController>();
    });
}
