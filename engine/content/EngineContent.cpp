#include "engine/content/EngineContent.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/xr/XRCameraRig.h"
#include "engine/xr/XRInput.h"
#include "engine/xr/XRScreenFade.h"

namespace engine {

void RegisterEngineContent(ContentRegistry& registry) {
    registry.Component<Animator>("Animator");
    registry.Component<AudioSource>("AudioSource");
    registry.Component<BoxCollider>("BoxCollider");
    registry.Component<SphereCollider>("SphereCollider");
    registry.Component<Rigidbody>("Rigidbody");
    registry.Component<Light>("Light");
    registry.Component<MeshFilter>("MeshFilter");
    registry.Component<MeshRenderer>("MeshRenderer");
    registry.Component<ParticleSystem>("ParticleSystem");
    registry.Component<Image>("Image");
    registry.Component<Text>("Text");
    registry.Component<XRCameraRig>("XRCameraRig");
    registry.Component<XRScreenFade>("XRScreenFade");

    registry.Operation("GameObject.SetActive", &GameObject::SetActive);
    registry.Operation("AudioSource.Play", &AudioSource::Play);
    registry.Operation("AudioSource.SetVolume", &AudioSource::SetVolume);
    registry.Operation("ParticleSystem.Play", &ParticleSystem::Play);
    registry.Operation("Rigidbody.SetKinematic", &Rigidbody::SetKinematic);
    registry.Operation("Rigidbody.SetUseGravity", &Rigidbody::SetUseGravity);
    registry.Operation("Rigidbody.WakeUp", &Rigidbody::WakeUp);
    registry.Operation("Collider.SetTrigger", &Collider::SetTrigger);
    registry.Operation("Light.SetIntensity", &Light::SetIntensity);
    registry.Operation("Text.SetText", &Text::SetText);
    registry.Operation("XRScreenFade.FadeOut", &XRScreenFade::FadeOut);
    registry.Operation("XRScreenFade.FadeIn", &XRScreenFade::FadeIn);

    registry.Enum<Light::Type>({{"Spot", Light::Type::Spot},
                                {"Directional", Light::Type::Directional},
                                {"Point", Light::Type::Point}});
    registry.Enum<XRController>({{"None", XRController::None},
                                 {"LeftTouch", XRController::LeftTouch},
                                 {"RightTouch", XRController::RightTouch},
                                 {"RightHand", XRController::RightHand},
                                 {"Active", XRController::Active}});
    registry.Enum<XRButton>({{"One", XRButton::One},
                             {"Two", XRButton::Two},
                             {"Three", XRButton::Three},
                             {"Four", XRButton::Four},
                             {"Start", XRButton::Start},
                             {"PrimaryThumbstick", XRButton::PrimaryThumbstick},
                             {"SecondaryThumbstick", XRButton::SecondaryThumbstick},
                             {"PrimaryIndexTrigger", XRButton::PrimaryIndexTrigger},
                             {"SecondaryIndexTrigger", XRButton::SecondaryIndexTrigger},
                             {"PrimaryHandTrigger", XRButton::PrimaryHandTrigger},
                             {"SecondaryHandTrigger", XRButton::SecondaryHandTrigger}});
}

}  // namespace engine
