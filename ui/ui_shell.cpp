/*
 * Builds the canvases, the HUD and the UI managers, and registers the templates for the settings
 * popup, the loading screens and the panel layer. BuildUiShell runs the steps in order and passes
 * one UiShellRefs through them, each step adding what it made. The canvases come first because the
 * later steps take them from refs; the HUD comes last because it hands both itself and the loading
 * screens to the game manager. Templates are registered with a builder function that gets a scene
 * and a parent, so their objects are not made here. Taps on HUD buttons go to the canvas
 * controller or to the game manager.
 */
#include "ui/ui_shell.h"

#include "core/game_manager.h"
#include "engine/assets.h"
#include "engine/content.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/bank_panel_controller.h"
#include "ui/canvas_manager.h"
#include "ui/field_goal_panel.h"
#include "ui/loading_screen_manager.h"
#include "ui/panel_manager.h"
#include "ui/popup_manager.h"
#include "ui/start_loading_screen.h"
#include "ui/transition_screen.h"
#include "ui/ui_builders.h"
#include "ui/ui_canvas_controller.h"
#include "ui/ui_fog_animation.h"
#include "ui/ui_panel_component.h"

namespace Tillwright::UI {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using Manager::Canvas::UICanvasController;
using Manager::Canvas::UIPanelComponent;
using Manager::LocalizationTableNames;

// Makes a root object on the UI layer. The sorting order decides which canvas lies above the
// others, and the raycaster lets its graphics receive taps.
engine::Canvas* MakeCanvas(Scene& scene, const std::string& name, int order) {
  GameObject* obj = scene.CreateObject(name);
  obj->SetLayer(Scene::LayerNameToIndex("UI"));
  auto* canvas = obj->AddComponent<engine::Canvas>();
  canvas->sortingOrder = order;
  obj->AddComponent<engine::GraphicRaycaster>();
  return canvas;
}

engine::RectTransform* RectOf(GameObject* obj) { return engine::RectTransform::Ensure(*obj); }

// ---- HUD -------------------------------------------------------------------------------------

BankSpace::BankPanelController* BuildBankCounter(Scene& scene, GameObject* hud, const std::string& name,
                                                 BankSpace::CurrencyType currency, const std::string& icon,
                                                 const Place& place) {
  engine::Image* pill = MakeImage(scene, hud, name, place, Style::WithAlpha(Style::WoodDark(), 0.9f), Style::kPill);
  GameObject* obj = pill->gameObject();
  // The icon is a little taller than the pill and sticks out on the left; the amount is centred in
  // the rest. For 292 by 110 the icon is 120 square and spans -158 to -38 from the pill's centre,
  // and the amount spans -31 to 141, just inside the edge at 146.
  float h = place.size.y;
  engine::Image* iconImage = MakeIcon(scene, obj, "Icon", Place::Left({-12, 0}, {h + 10, h + 10}), icon);
  engine::Text* amount = MakeText(scene, obj, "Amount", Place::Center({h * 0.5f, 0}, {place.size.x - h - 10, h}),
                                  "0", 46, Style::White(), true);
  amount->wrapping = false;  // "12.5 k" stays on one line
  auto* panel = obj->AddComponent<BankSpace::BankPanelController>();
  panel->AmountText = amount;
  // Two different spots: CurrencyPosition is the icon, while RectTransform is the whole pill,
  // which GetResourceTargetPosition returns.
  panel->CurrencyPosition = iconImage->gameObject();
  panel->CurrencyType = currency;
  panel->RectTransform = RectOf(obj);
  return panel;
}

BankSpace::FieldGoalPanel* BuildFieldGoal(Scene& scene, GameObject* hud) {
  const Vec2 size{1000, 220};
  GameObject* obj = MakeImage(scene, hud, "FieldGoal", Place::Top({0, 180}, size), Style::Cream(), Style::kPanel)
                        ->gameObject();

  engine::Image* badge = MakeImage(scene, obj, "LevelBadge", Place::Left({24, 0}, {180, 180}), Style::Leaf(), Style::kCircle);
  badge->raycastTarget = false;
  // Room for the word and the number to grow with the text size without touching.
  MakeLocalizedText(scene, badge->gameObject(), "LevelLabel", Place::Top({0, 16}, {170, 54}),
                    LocalizationTableNames::General, "label_hud_level", Style::kFontSmall, Style::White(), true);
  engine::Text* level = MakeText(scene, badge->gameObject(), "LevelText", Place::Bottom({0, 8}, {170, 104}), "1",
                                 64, Style::White(), true);

  // The middle column fits between badge and target icon. Measured from the panel's centre, the
  // badge ends at -500 + 24 + 180 = -296 and the icon starts at 500 - 30 - 120 = 350; a column 630
  // wide centred on 35 runs from -280 to 350. Change one of these and the others have to follow.
  const float middleX = 35, middleW = 630;
  engine::Text* difficulty = MakeText(scene, obj, "LevelDifficultyText", Place::Top({middleX, 26}, {middleW, 60}), "",
                                      40, Style::Ink(), true);
  engine::Slider* bar = MakeProgressBar(scene, obj, "ProgressBar", Place::Center({middleX, -36}, {middleW, 84}));
  // A child of the bar that fills it, so the count stays centred on the bar whatever the fill
  // shows.
  engine::Text* progress = MakeText(scene, bar->gameObject(), "ProgressBarText", Place::Fill(0), "0 / 0", 40,
                                    Style::White(), true);
  engine::Image* target = MakeIcon(scene, obj, "TargetResourceImage", Place::Right({30, 0}, {120, 120}), "icon_star");

  auto* panel = obj->AddComponent<BankSpace::FieldGoalPanel>();
  panel->LevelDifficultyText = difficulty;
  panel->LevelText = level;
  panel->ProgressBarText = progress;
  panel->slider = bar;
  panel->TargetResourceImage = target;
  panel->CurrencyPosition = target->gameObject();
  panel->RectTransform = RectOf(obj);
  return panel;
}

// A big round button with a white glyph and a caption below it.
// `captionShift` moves the caption towards the middle of the screen so long words fit.
engine::Button* RoundHudButton(Scene& scene, GameObject* hud, const std::string& name, const Place& place,
                               engine::Color color, const std::string& icon, const std::string& captionKey,
                               float captionWidth = 0, float captionShift = 0) {
  engine::Button* button = MakeButton(scene, hud, name, place, color, Style::kCircle);
  // The width is taken as the diameter, so the place should be square. With a caption the glyph
  // moves up a little to make room: at 160 it is 88 wide and sits 12.8 above the centre.
  float d = place.size.x;
  AddButtonIcon(button, icon, d * 0.55f, {0, captionKey.empty() ? 0.0f : d * 0.08f});
  if (!captionKey.empty()) {
    float width = captionWidth > 0 ? captionWidth : d + 40;
    // The caption hangs 22 below the button's lower edge and covers its lowest 42. Without a given
    // width it is 40 wider than the button, so 200 for a button of 160.
    engine::Image* pill = MakeImage(scene, button->gameObject(), "Caption", Place::Bottom({captionShift, -22}, {width, 64}),
                                    Style::WoodDark(), Style::kPill);
    // Taps on the caption go through to the button behind it; the caption itself takes none.
    pill->raycastTarget = false;
    MakeLocalizedText(scene, pill->gameObject(), "Label", Place::Fill(4), LocalizationTableNames::General, captionKey,
                      Style::kFontSmall, Style::White(), true);
  }
  return button;
}

// Adding the component also switches the button's object off, since UIPanelComponent starts
// hidden. The button then stays out of sight until the canvas controller shows it.
UIPanelComponent* Widget(engine::Button* button) {
  return button->gameObject()->AddComponent<UIPanelComponent>();
}

void CallGameManager(void (Manager::Games::GameManager::*action)()) {
  // The manager is looked up at the tap and not when the HUD is built, so the buttons can be made
  // before it exists. Without a manager the tap does nothing.
  if (auto* gm = Manager::Games::GameManager::Instance()) (gm->*action)();
}

UICanvasController* BuildHud(Scene& scene, engine::Canvas* canvas, const UiShellSettings& settings) {
  GameObject* hud = canvas->gameObject();
  // Added before any widget, because the buttons' click handlers capture it. They hold a raw
  // pointer, which fits as the buttons sit below the object that carries the controller.
  auto* controller = hud->AddComponent<UICanvasController>();
  using BankSpace::CurrencyType;

  // Counters along the top, settings in the corner, the level goal under them.
  const Vec2 counter{292, 110};
  // The counters are 292 wide and start 308 apart, which leaves 16 between them: 40, 348 and 656,
  // with the last one ending at 948.
  controller->Bank_Coin = BuildBankCounter(scene, hud, "Bank_Coin", CurrencyType::Coin, "coin",
                                           Place::TopLeft({40, 40}, counter));
  controller->Bank_Diamond = BuildBankCounter(scene, hud, "Bank_Diamond", CurrencyType::Diamond, "diamond",
                                              Place::TopLeft({348, 40}, counter));
  controller->Bank_Sun = BuildBankCounter(scene, hud, "Bank_Sun", CurrencyType::Sun, "sun",
                                          Place::TopLeft({656, 40}, counter));
  engine::Button* settingsButton =
      MakeButton(scene, hud, "SettingsButton", Place::TopRight({20, 35}, {118, 118}), Style::Wood(), Style::kCircle);
  AddButtonIcon(settingsButton, "icon_settings", 74);
  settingsButton->Bind([controller] { controller->OpenSettings(); });
  controller->SettingsButton = Widget(settingsButton);
  controller->FieldGoal = BuildFieldGoal(scene, hud);

  // The bucket sits above the world button on the left.
  if (settings.bucketPanel) {
    // The caller may supply its own bucket; otherwise a round button of that name takes the spot,
    // made a widget so that the controller's Init can show it.
    controller->BucketPanel = settings.bucketPanel(scene, hud);
  } else {
    engine::Button* bucket = RoundHudButton(scene, hud, "BucketPanel", Place::BottomLeft({60, 330}, {160, 160}),
                                            Style::Wood(), "icon_bucket", "button_hud_bucket");
    controller->BucketPanel = Widget(bucket);
  }

  // The box generator at the bottom centre, its video button in the right column.
  if (settings.generatorButton) {
    // A supplied panel can implement IHudUpdatablePanel and is then refreshed by UpdateUI. The
    // button built below is a plain UIPanelComponent, which UpdateUI passes over.
    controller->GeneratorButton = settings.generatorButton(scene, hud);
  } else {
    engine::Button* generator =
        MakeButton(scene, hud, "GeneratorButton", Place::Bottom({0, 70}, {300, 300}), Style::Leaf(), Style::kCircle);
    AddButtonIcon(generator, "icon_box", 150, {0, 30});
    engine::Image* costPill = MakeImage(scene, generator->gameObject(), "Cost", Place::Bottom({0, 24}, {220, 70}),
                                        Style::LeafDark(), Style::kPill);
    costPill->raycastTarget = false;
    MakeText(scene, costPill->gameObject(), "CostText", Place::Fill(4), "", Style::kFontBody, Style::White(), true);
    controller->GeneratorButton = Widget(generator);
  }
  if (settings.adGeneratorButton) {
    controller->AdGeneratorButton = settings.adGeneratorButton(scene, hud);
  } else {
    engine::Button* adGenerator = MakeButton(scene, hud, "AdGeneratorButton", Place::BottomRight({60, 340}, {160, 160}),
                                             Style::SunOrange(), Style::kCircle);
    AddButtonIcon(adGenerator, "icon_video", 84);
    // Not turned into a widget: the controller switches this button through its object.
    controller->AdGeneratorButton = adGenerator;
  }
  // No UIPanelComponent is added here to hide it at creation, so it is switched off by hand,
  // whichever branch made it. ShowFieldUI switches it on.
  if (auto* ad = controller->AdGeneratorButton.Get()) ad->gameObject()->SetActive(false);

  // World buttons in the bottom left corner, booster buttons in the bottom right one.
  const Place left = Place::BottomLeft({40, 70}, {Style::kRoundButton, Style::kRoundButton});
  const Place right = Place::BottomRight({40, 70}, {Style::kRoundButton, Style::kRoundButton});
  // German captions run longer ("Beschleunigen"): the corner captions get room to spare.
  const float captionWidth = 310, shift = 30;
  // The shift is positive in the left corner and negative in the right one, so that both captions
  // move inwards. For a button of diameter d the caption starts d/2 - 85 from the left edge of the
  // HUD, where without the shift it would be d/2 - 115.
  engine::Button* farmOpen = RoundHudButton(scene, hud, "FarmOpenButton", left, Style::Wood(), "icon_farm",
                                            "button_hud_farm", captionWidth, shift);
  farmOpen->Bind([] { CallGameManager(&Manager::Games::GameManager::OnOpenFarmClick); });
  controller->FarmOpenButton = Widget(farmOpen);
  engine::Button* fieldOpen =
      RoundHudButton(scene, hud, "FieldOpenButton", left, Style::Leaf(), "icon_field", "button_hud_field",
                     captionWidth, shift);
  fieldOpen->Bind([] { CallGameManager(&Manager::Games::GameManager::OnOpenFieldClick); });
  controller->FieldOpenButton = Widget(fieldOpen);
  engine::Button* fieldAd = RoundHudButton(scene, hud, "FieldAdRewardButton", right, Style::SunOrange(), "icon_clock",
                                           "button_hud_speed_up", captionWidth, -shift);
  // The two booster buttons look alike and differ in the popup they open, one for the field and
  // one for the farm.
  fieldAd->Bind([controller] { controller->OpenFieldSpeedBoosterPopUp(); });
  controller->FieldAdRewardButton = Widget(fieldAd);
  engine::Button* farmAd = RoundHudButton(scene, hud, "FarmAdRewardButton", right, Style::SunOrange(), "icon_clock",
                                          "button_hud_speed_up", captionWidth, -shift);
  farmAd->Bind([controller] { controller->OpenFarmSpeedBoosterPopUp(); });
  controller->FarmAdRewardButton = Widget(farmAd);
  return controller;
}

// ---- Settings popup ----------------------------------------------------------------------------

GameObject* BuildSettingsPopup(Scene& scene, GameObject* parent, const ::Core::SettingsLinks& links) {
  PopupFrame f = BuildPopupFrame(scene, parent, kSettingsPopup, "title_popup_settings", {920, 1640});
  auto* popup = f.root->AddComponent<::Core::SettingsPopup>();
  // BuildPopupFrame has put the CanvasGroup on the root, so the lookup finds it; the popup has to
  // be added to that same object.
  popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();
  popup->Links = links;

  // A row: an icon badge, a label and, on the right, its control.
  auto label = [&](const std::string& name, float top, const std::string& icon, const std::string& key, float width) {
    // The badge spans 70 to 180 from the window's left edge and the label starts at 210, which
    // leaves 30 between them. The label's width comes from the caller, as it depends on how wide
    // the control on the right is.
    engine::Image* badge = MakeImage(scene, f.window, name + "Icon", Place::TopLeft({70, top}, {110, 110}),
                                     Style::Leaf(), Style::kCircle);
    badge->raycastTarget = false;
    MakeIcon(scene, badge->gameObject(), "Glyph", Place::Fill(18), icon);
    engine::Text* text = MakeLocalizedText(scene, f.window, name + "Label", Place::TopLeft({210, top}, {width, 110}),
                                           LocalizationTableNames::General, key, Style::kFontLarge, Style::Ink(), true);
    text->horizontalAlignment = engine::HorizontalAlignment::Left;
  };
  auto toggleRow = [&](const std::string& name, float top, const std::string& icon, const std::string& key) {
    // In the 920 wide window the label ends at 210 + 380 = 590 and the switch starts at 920 - 70 -
    // 240 = 610.
    label(name, top, icon, key, 380);
    // The extra 5 centres a control 100 high on a row 110 high.
    return MakeToggle(scene, f.window, name + "Toggle", Place::TopRight({70, top + 5}, {240, 100}));
  };
  auto buttonRow = [&](const std::string& name, float top, const std::string& icon, const std::string& key) {
    // The button is wider than a switch and starts at 920 - 70 - 300 = 550, so the label has to
    // end sooner, at 540.
    label(name, top, icon, key, 330);
    return MakeButton(scene, f.window, name + "Button", Place::TopRight({70, top + 5}, {300, 100}), Style::Wood(),
                      Style::kPill);
  };
  // Rows are 110 high and 150 apart, starting at 200, below the title that ends at 160. The popup
  // keeps the switches, which come from MakeToggle turned on whatever the real setting is.
  popup->MusicToggle = toggleRow("Music", 200, "icon_music_on", "label_settings_music");
  popup->SoundToggle = toggleRow("Sound", 350, "icon_sound_on", "label_settings_sound");
  engine::Button* language = buttonRow("Language", 500, "icon_language", "label_settings_language");
  // The name of the language is itself an entry of the string table.
  popup->LanguageName = AddButtonLocalizedLabel(language, "label_language_name", Style::kFontBody);
  language->Bind([popup] { popup->OnClickLanguage(); });
  engine::Button* textSize = buttonRow("TextSize", 650, "icon_text_size", "label_settings_text_size");
  // This label starts empty and is handed to the popup, unlike the language name, which is filled
  // from the table.
  popup->TextSizeName = AddButtonLabel(textSize, "", Style::kFontBody);
  textSize->Bind([popup] { popup->OnClickTextSize(); });
  popup->MotionToggle = toggleRow("Motion", 800, "icon_motion", "label_settings_reduced_motion");

  struct LinkButton {
    const char* name;
    const char* key;
    Vec2 offset;
    void (::Core::SettingsPopup::*click)();
  } buttons[] = {
      {"ImprintButton", "button_settings_imprint", {-205, 990}, &::Core::SettingsPopup::OnClickImprint},
      {"PrivacyButton", "button_settings_privacy", {205, 990}, &::Core::SettingsPopup::OnClickDataPrivacy},
      {"TermsButton", "button_settings_terms", {-205, 1150}, &::Core::SettingsPopup::OnClickAGB},
      {"SupportButton", "button_settings_support", {205, 1150}, &::Core::SettingsPopup::OnClickSupport},
  };
  // Two columns of buttons 380 wide with their centres 205 either side of the middle, so 30 stays
  // free between them. The rows, 130 high at 990 and 1150, are 30 apart as well and end at 1280,
  // above the close button that starts at 1640 - 70 - 140 = 1430.
  for (const LinkButton& b : buttons) {
    engine::Button* button =
        MakeButton(scene, f.window, b.name, Place::Top(b.offset, {380, 130}), Style::Wood(), Style::kButton);
    AddButtonLocalizedLabel(button, b.key, Style::kFontBody);
    // Copied so that the handler keeps the method pointer itself; b refers into a local array that
    // is gone once this function returns.
    auto click = b.click;
    button->Bind([popup, click] { (popup->*click)(); });
  }
  engine::Button* close =
      MakeButton(scene, f.window, "CloseButton", Place::Bottom({0, 70}, {520, 140}), Style::Leaf(), Style::kPill);
  AddButtonLocalizedLabel(close, "button_popup_close", Style::kFontLarge);
  close->Bind([popup] { popup->Close(); });
  return f.root;
}

// ---- Loading screens ---------------------------------------------------------------------------

GameObject* BuildStartScreen(Scene& scene, GameObject* parent) {
  engine::Image* bg = MakeImage(scene, parent, kStartLoadingScreen, Place::Fill(0), Style::LeafDark(), "");
  GameObject* root = bg->gameObject();
  MakeIcon(scene, root, "Sun", Place::Center({0, 560}, {260, 260}), "sun");
  MakeText(scene, root, "Title", Place::Center({0, 300}, {1000, 160}), "Tillwright Farm", Style::kFontHuge,
           Style::Cream(), true);
  MakeLocalizedText(scene, root, "LoadingLabel", Place::Center({0, -140}, {800, 70}), LocalizationTableNames::General,
                    "label_loading", Style::kFontBody, Style::Cream());
  engine::Image* track = MakeImage(scene, root, "BarTrack", Place::Center({0, -260}, {720, 72}), Style::Soil(), Style::kPill);
  engine::Image* bar = MakeImage(scene, track->gameObject(), "Bar", Place::Fill(8), Style::Gold(), Style::kPill);
  // Replaces the Sliced type set by MakeImage. The rectangle keeps its full width of 720 - 16 =
  // 704 and the fill amount decides how much of it is drawn from the left, so 0.5 shows 352.
  bar->type = engine::Image::Type::Filled;
  bar->fillMethod = engine::Image::FillMethod::Horizontal;
  bar->fillOrigin = engine::Image::kLeft;
  bar->SetFillAmount(0);
  engine::Text* percent = MakeText(scene, root, "PercentText", Place::Center({0, -370}, {400, 90}), "0%",
                                   Style::kFontLarge, Style::Cream(), true);
  auto* screen = root->AddComponent<LoadingScreens::StartLoadingScreen>();
  // The screen component gets the two parts that change while loading; the rest of the picture
  // stays as built.
  screen->bar = bar;
  screen->percentText = percent;
  return root;
}

// One builder for both transition screens, which differ in their component type. Screen must have
// a RectTransform reference and a FogsPrefabs list that takes names.
template <typename Screen>
GameObject* BuildCloudScreen(Scene& scene, GameObject* parent, const char* name) {
  // An invisible veil: taps wait until the clouds have gone.
  engine::Image* veil = MakeImage(scene, parent, name, Place::Fill(0), Style::WithAlpha(Style::White(), 0), "");
  GameObject* root = veil->gameObject();
  auto* screen = root->AddComponent<Screen>();
  screen->RectTransform = RectOf(root);
  // These are template names, not objects; RegisterLoadingTemplates registers the puffs under the
  // same names.
  for (const char* puff : kCloudPuffs) screen->FogsPrefabs.push_back(puff);
  return root;
}

GameObject* BuildCloudPuff(Scene& scene, GameObject* parent, const char* name, Vec2 size, engine::Color color) {
  engine::Image* img = MakeImage(scene, parent, name, Place::Center({0, 0}, size), color, Style::kCircle);
  // Taps fall through the puffs to the veil behind them.
  img->raycastTarget = false;
  // The image first: the puff hides and shrinks it as it is added.
  img->gameObject()->AddComponent<LoadingScreens::UIFogAnimation>();
  return img->gameObject();
}

}  // namespace

void RegisterSettingsPopup(Scene& scene, engine::Assets& assets, const ::Core::SettingsLinks& links) {
  // The links are captured by value, because the template can be built long after the caller's
  // object has gone.
  RegisterPopupTemplate(scene, assets, kSettingsPopup, [links](Scene& s, GameObject* parent) {
    return BuildSettingsPopup(s, parent, links);
  });
}

void RegisterLoadingTemplates(Scene& scene, engine::Assets& assets) {
  // BuildStartScreen already has the signature of a template builder and is passed as it is; the
  // cloud screens need a lambda to supply their name and type.
  RegisterUiTemplate(scene, assets, kStartLoadingScreen, BuildStartScreen, kLoadingScreensLabel);
  RegisterUiTemplate(scene, assets, kTransitionScreen,
                     [](Scene& s, GameObject* p) {
                       return BuildCloudScreen<LoadingScreens::TransitionScreen>(s, p, kTransitionScreen);
                     },
                     kLoadingScreensLabel);
  RegisterUiTemplate(scene, assets, kLevelTransitionScreen,
                     [](Scene& s, GameObject* p) {
                       return BuildCloudScreen<LoadingScreens::LevelTransitionScreen>(s, p, kLevelTransitionScreen);
                     },
                     kLoadingScreensLabel);
  const Vec2 sizes[] = {{520, 520}, {660, 440}, {460, 580}};
  const engine::Color colors[] = {Style::White(), Style::Cream(), Style::White()};
  // Sizes, colours and names are matched by index. BuildCloudScreen walks the whole of
  // kCloudPuffs, so a further puff needs an entry in both arrays here and a higher bound;
  // otherwise the screens would list a name without a template.
  for (int i = 0; i < 3; ++i) {
    const char* name = kCloudPuffs[i];
    Vec2 size = sizes[i];
    engine::Color color = colors[i];
    RegisterUiTemplate(scene, assets, name,
                       [name, size, color](Scene& s, GameObject* p) { return BuildCloudPuff(s, p, name, size, color); },
                       kLoadingScreensLabel);
  }
}

void RegisterPanelLayerTemplate(Scene& scene) {
  scene.RegisterTemplate(kPanelLayer, [](Scene& s, GameObject* parent) {
    GameObject* root = MakeRect(s, parent, kPanelLayer, Place::Fill(0));
    auto* layer = root->AddComponent<Manager::Panel::LayerData>();
    // Both parents fill the layer, so a position means the same place under either of them.
    layer->FieldParent = RectOf(MakeRect(s, root, "FieldParent", Place::Fill(0)));
    layer->FarmParent = RectOf(MakeRect(s, root, "FarmParent", Place::Fill(0)));
    return root;
  });
}

UiShellRefs BuildUiCanvases(Scene& scene, const UiShellSettings& settings) {
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  UiShellRefs refs;
  // An empty linksFile selects the default file in the content folder.
  refs.links = ::Core::SettingsLinks::Load(settings.linksFile.empty() ? engine::Content::Path("settings/links.json")
                                                                      : settings.linksFile);
  // refs.links has to be loaded by now, as the popup's template takes its own copy of it.
  RegisterSettingsPopup(scene, assets, refs.links);
  RegisterLoadingTemplates(scene, assets);
  RegisterPanelLayerTemplate(scene);

  refs.panelCanvas = MakeCanvas(scene, "PanelCanvas", kPanelCanvasOrder);
  // World panels are sized to their objects' cells; their texts keep to them.
  refs.panelCanvas->followsTextSize = false;
  refs.hudCanvas = MakeCanvas(scene, "HUDCanvas", kHudCanvasOrder);
  refs.popupCanvas = MakeCanvas(scene, "PopupCanvas", kPopupCanvasOrder);
  refs.loadingCanvas = MakeCanvas(scene, "LoadingCanvas", kLoadingCanvasOrder);
  return refs;
}

// The two managers the boot waits for sit below the game manager, each on its own object.
Manager::Panel::PanelManager* AddPanelManager(Scene& scene, GameObject* gameManagerObject, UiShellRefs& refs,
                                              const UiShellSettings& settings) {
  GameObject* panelObj = scene.CreateObject("PanelManager", gameManagerObject);
  refs.panelManager = panelObj->AddComponent<Manager::Panel::PanelManager>();
  refs.panelManager->_fieldCamera = settings.fieldCamera;
  refs.panelManager->_farmCamera = settings.farmCamera;
  // The manager gets the whole canvas for its measurements, but its layers go into a child of
  // their own that fills the canvas.
  refs.panelManager->canvasRect = RectOf(refs.panelCanvas->gameObject());
  refs.panelManager->layerParent =
      RectOf(MakeRect(scene, refs.panelCanvas->gameObject(), "Layers", Place::Fill(0)));
  // The name that RegisterPanelLayerTemplate has registered; the two must stay the same.
  refs.panelManager->layerPrefab = kPanelLayer;
  refs.panelManager->preloadKeys = {kPanelsLabel};
  return refs.panelManager;
}

PopUpManager* AddPopUpManager(Scene& scene, GameObject* gameManagerObject, UiShellRefs& refs) {
  GameObject* popupObj = scene.CreateObject("PopUpManager", gameManagerObject);
  refs.popupManager = popupObj->AddComponent<PopUpManager>();
  // Popups go straight onto the popup canvas, whose order is separate from that of the HUD and the
  // loading screens.
  refs.popupManager->popupParent = RectOf(refs.popupCanvas->gameObject());
  refs.popupManager->preloadKeys = {kPopupsLabel};
  return refs.popupManager;
}

Manager::Canvas::CanvasManager* AddCanvasManager(Scene& scene, UiShellRefs& refs, const UiShellSettings& settings) {
  GameObject* canvasObj = scene.CreateObject("CanvasManager");
  refs.canvasManager = canvasObj->AddComponent<Manager::Canvas::CanvasManager>();
  // Just the world panel canvas is listed; the HUD, popup and loading canvases are left out of
  // this manager's care.
  refs.canvasManager->canvasList = {refs.panelCanvas};
  refs.canvasManager->fieldCamera = settings.fieldCamera;
  refs.canvasManager->farmCamera = settings.farmCamera;
  return refs.canvasManager;
}

LoadingScreens::LoadingScreenManager* AddLoadingScreenManager(Scene& scene, UiShellRefs& refs) {
  // The manager refers to this marker component on the loading canvas, not to the engine's Canvas.
  auto* loadingMarker = refs.loadingCanvas->gameObject()->AddComponent<LoadingScreens::LoadingCanvas>();
  GameObject* loadingObj = scene.CreateObject("LoadingScreenManager");
  refs.loadingScreens = loadingObj->AddComponent<LoadingScreens::LoadingScreenManager>();
  // The three names match the templates from RegisterLoadingTemplates, so a renamed screen has to
  // change in both places through its constant.
  refs.loadingScreens->StartLoadingScreenPrefab = kStartLoadingScreen;
  refs.loadingScreens->TransitionPrefab = kTransitionScreen;
  refs.loadingScreens->LevelTransitionPrefab = kLevelTransitionScreen;
  refs.loadingScreens->LoadingCanvas = loadingMarker;
  return refs.loadingScreens;
}

Manager::Canvas::UICanvasController* BuildUiHud(Scene& scene, GameObject* gameManagerObject, UiShellRefs& refs,
                                               const UiShellSettings& settings) {
  refs.hud = BuildHud(scene, refs.hudCanvas, settings);
  // The HUD is complete without a game manager; a null object or one without the component merely
  // skips the hand-over.
  if (gameManagerObject)
    if (auto* gm = gameManagerObject->GetComponent<Manager::Games::GameManager>()) {
      gm->UICanvas = static_cast<Manager::Games::IHudCanvas*>(refs.hud);
      // Set if AddLoadingScreenManager has run on the same refs. When the HUD is built first, the
      // game manager gets no loading screens from here.
      if (refs.loadingScreens)
        gm->LoadingScreenManager = static_cast<Manager::Games::ILoadingScreens*>(refs.loadingScreens);
    }
  return refs.hud;
}

UiShellRefs BuildUiShell(Scene& scene, GameObject* gameManagerObject, const UiShellSettings& settings) {
  UiShellRefs refs = BuildUiCanvases(scene, settings);
  AddPanelManager(scene, gameManagerObject, refs, settings);
  AddPopUpManager(scene, gameManagerObject, refs);
  AddCanvasManager(scene, refs, settings);
  AddLoadingScreenManager(scene, refs);
  BuildUiHud(scene, gameManagerObject, refs, settings);
  return refs;
}

}  // namespace Tillwright::UI
