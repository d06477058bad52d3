#include "ui/palette/SCRALLPALETTE.h"

namespace UI {

SCRALLPALETTE::SCRALLPALETTE()
{
    // Our own entries, whatever a subclass does in its Fill.
    SCRALLPALETTE::Fill();
}

void SCRALLPALETTE::Fill()
{
    // Text and labels
    SetColor("TouchscreenPrimaryColor", 0x24ffffff);
    SetColor("TextColor", 0xffffffff);
    SetColor("HeadingColor", 0x40ffffff);
    SetColor("LabelTextColor", 0xffffffff);
    SetAlpha("LabelTextEnabledAlpha", 217);
    SetAlpha("LabelTextDisabledAlpha", 89);
    SetColor("ListSeparatorColor", 0xd9ffffff);
    SetColor("SeparatorColor", 0xbfffffff);
    SetColor("DefaultReadoutColor", 0xffffffff);

    // Scrub texts
    SetColor("ScrubTextTextColor", 0xffffffff);
    SetColor("ScrubTextBackgroundColor", 0xffffffff);
    SetColor("ScrubTextLabelTextColor", 0xffffffff);
    SetColor("ThumbScrubTextTextColor", 0xffffffff);
    SetColor("ThumbScrubTextWheelColor", 0xffffffff);

    // Slider
    SetColor("SliderColor", 0xff777e83);
    SetColor("SliderGrooveActiveColor", 0xff979fa6);
    SetColor("SliderGroovesPassiveColor", 0xff777e83);
    SetColor("SliderHandleColor", 0xffc6c6c6);
    SetColor("SliderFillColor", 0xff979fa6);
    SetColor("SliderReadoutFillColor", 0xff000000);
    SetColor("SliderReadoutTextColor", 0xffffffff);
    SetColor("SliderLabelColor", 0xffffffff);
    SetInt("SliderHHandleWidthInt", checked_value<int>(6));
    SetInt("SliderVHandleHeightInt", checked_value<int>(6));
    SetAlpha("SliderReadoutTabAlpha", 100);
    SetAlpha("SliderHInteriorAlpha", 100);
    SetAlpha("SliderVInteriorAlpha", 100);
    SetAlpha("SliderHHandleAlpha", 240);
    SetAlpha("SliderVHandleAlpha", 240);
    SetInt("SliderHReadoutHeightInt", checked_value<int>(12));
    SetInt("SliderHReadoutTextOffsetInt", checked_value<int>(-1));
    SetInt("SliderVReadoutHeightInt", checked_value<int>(12));
    SetBool("SliderAutoLabelColorBool", checked_value<bool>(true));

    // Check box
    SetColor("CheckBoxOutlineColor", 0xffdededf);
    SetColor("CheckBoxFillColor", 0xff363636);
    SetAlpha("CheckBoxCheckedOutlineAlpha", 255);
    SetAlpha("CheckBoxCheckedFillAlpha", 255);
    SetBool("CheckBoxFillWhenCheckedBool", checked_value<bool>(true));
    SetInt("CheckBoxLabelXOffsetInt", checked_value<int>(0));
    SetInt("CheckBoxLabelYOffsetInt", checked_value<int>(0));
    SetColor("CheckBoxAlertOverlayColor", 0xffff0000);

    // Combo box and its popup
    SetColor("ComboBoxTextColor", 0xffffffff);
    SetColor("ComboBoxLabelTextColor", 0xffffffff);
    SetColor("ComboBoxOutlineColor", 0xffffffff);
    SetColor("ComboBoxFillColor", 0xff363636);
    SetColor("ComboBoxButtonOutlineColor", 0xff363636);
    SetColor("ComboBoxButtonFillColor", 0xff363636);
    SetColor("ComboBoxButtonMarkingColor", 0xffffffff);
    SetAlpha("ComboBoxButtonPressedAlpha", 255);
    SetAlpha("ComboBoxButtonUnpressedAlpha", 255);
    SetColor("ComboBoxPopupSelectedTextColor", 0xffffffff);
    SetColor("ComboBoxPopupTextColor", 0xffffffff);
    SetColor("ComboBoxPopupFrameColor", 0xd9ffffff);
    SetColor("ComboBoxPopupUnselectedColor", 0xd9000000);
    SetColor("ComboBoxPopupSeparatorColor", 0xbfffffff);
    SetColor("ComboBoxPopupSelectedColor", 0x59ffffff);

    // Dialogs
    SetColor("DialogButtonColor", 0xffffffff);
    SetAlpha("DialogButtonUnpressedAlpha", 38);
    SetAlpha("DialogButtonPressedAlpha", 102);
    SetAlpha("DialogTextAlpha", 255);
    SetAlpha("DialogBorderAlpha", 255);
    SetColor("DialogBackgroundColor", 0xd9000000);
    SetColor("DialogForegroundColor", 0x59ffffff);

    // Buttons, radio buttons and focus
    SetColor("ButtonTextColor", 0xffffffff);
    SetAlpha("ButtonUnpressedAlpha", 255);
    SetAlpha("ButtonPressedAlpha", 255);
    SetAlpha("PushButtonDisabledAlpha", 68);
    SetAlpha("OnOffButtonDisabledAlpha", 68);
    SetColor("ButtonOutlineColor", 0xffdededf);
    SetColor("ButtonHighlightColor", 0xffffffff);
    SetColor("ButtonFillColor", 0xff363636);
    SetColor("FocusIndicatorColor", 0xffffffff);
    SetColor("RadioButtonColor", 0xd9ffffff);
    SetColor("SoloButtonOnFillColor", 0xff266eff);
    SetColor("SoloButtonFillColor", 0xff496377);
    SetColor("BypassButtonOnFillColor", 0xffff0000);
    SetColor("BypassButtonFillColor", 0xff8d4649);
    SetColor("ButtonOnFillColor", 0xffb17d0d);

    // Control curve
    SetColor("ControlCurveTargetLineColor", 0xff363636);
    SetColor("ControlCurveReadoutColor", 0xff363636);
    SetColor("ControlCurveConnectionLineColor", 0xff000000);
    SetColor("ControlCurvePointSelectedFillColor", 0xff000000);
    SetColor("ControlCurvePointSelectedBorderColor", 0xff363636);
    SetColor("ControlCurvePointSelectedUnderlayColor", 0x59363636);
    SetColor("ControlCurvePointUnselectedFillColor", 0xff000000);
    SetColor("ControlCurvePointUnselectedBorderColor", 0xff363636);
    SetColor("ControlCurvePointUnselectedUnderlayColor", 0x33363636);
    SetColor("ControlCurveNumberOverlayColor", 0xff363636);
    SetAlpha("ControlCurveSelectedNumberOverlayAlpha", 255);
    SetAlpha("ControlCurveUnselectedNumberOverlayAlpha", 128);
    SetColor("ControlCurveHandleColor", 0x80363636);

    // Filter curve
    SetColor("FilterCurveActiveColor", 0xff363636);
    SetColor("FilterCurveActiveAuxColor", 0xff18191a);
    SetColor("FilterCurveShadingColor", 0x443f3f3f);
    SetColor("FilterCurveCompositeColor", 0xffb02c2e);
    SetColor("FilterCurveExtraColor", 0xff363636);
    SetColor("FilterCurvePhaseDelayColor", 0xff007878);
    SetColor("FilterCurvePhaseResponseColor", 0xff404040);
    SetColor("FilterCurveGroupDelayColor", 0xff780078);
    SetColor("FilterCurveAuxPhaseDelayColor", 0xff007878);
    SetColor("FilterCurveAuxPhaseResponseColor", 0xff404040);
    SetColor("FilterCurveAuxGroupDelayColor", 0xff780078);

    // Histogram
    SetColor("HistogramThresholdHandleColor", 0xffb17d0d);
    SetColor("HistogramBarColor", 0xff363636);
    SetColor("HistogramBackgroundColor", 0x00000000);
    SetColor("HistogramBorderColor", 0xff363636);
    SetColor("HistogramTextColor", 0xff363636);
    SetColor("HistogramInputBarColor", 0x28363636);
    SetColor("HistogramOutputBarColor", 0x80ffffff);

    // List box
    SetColor("ListBoxNormalItemSelectedFillColor", 0x78ffffff);
    SetColor("ListBoxNormalItemHighlightedFillColor", 0x78ffffff);
    SetColor("ListBoxNormalItemSelectedTextColor", 0xffffffff);
    SetColor("ListBoxNormalItemTextColor", 0xffffffff);
    SetColor("ListBoxNormalBorderColor", 0xffffffff);
    SetColor("ListBoxAlternateItemSelectedFillColor", 0xff262829);
    SetColor("ListBoxAlternateItemUnSelectedFillColor", 0xff505050);
    SetColor("ListBoxAlternateItemHighlightedFillColor", 0xfff71f20);
    SetColor("ListBoxAlternateItemSelectedTextColor", 0xffb17d0d);
    SetColor("ListBoxAlternateItemTextColor", 0xffffffff);
    SetColor("ListBoxAlternateBorderColor", 0xff262829);

    // Menu
    SetColor("MenuFrameColor", 0xd9ffffff);
    SetColor("MenuUnselectedColor", 0xd9000000);
    SetColor("MenuSelectedColor", 0x59ffffff);
    SetColor("MenuTextUnselectedColor", 0xd9ffffff);
    SetColor("MenuTextSelectedColor", 0xffffffff);

    // Edit box
    SetColor("EditBoxNormalTextColor", 0xffbfeaff);
    SetColor("EditBoxNormalBorderColor", 0xff7fd4ff);
    SetColor("EditBoxNormalBackgroundColor", 0x5f7fd4ff);

    // Scroll bar
    SetColor("ScrollBarFillColor", 0xff505050);
    SetColor("ScrollBarOutlineColor", 0xff262829);
    SetColor("ScrollBarArrowColor", 0xff36383a);
    SetColor("ScrollBarTrackColor", 0xff36383a);

    // Tab
    SetColor("TabTextActiveColor", 0xffffffff);
    SetColor("TabTextInactiveColor", 0xffafafaf);
    SetColor("TabFillActiveColor", 0x5fffffff);
    SetColor("TabFillInactiveColor", 0x23ffffff);
    SetColor("TabLineActiveColor", 0xffffffff);
    SetColor("TabLineInactiveColor", 0xc3ffffff);
    SetColor("TabLargeActiveColor", 0x26ffffff);
    SetColor("TabLargeInactiveColor", 0x0dffffff);

    // Meters, spectra and curves of the module panels
    SetColor("MeterLabelColor", 0xff363636);
    SetColor("MeterColor", 0xffb17d0d);
    SetColor("ImpulseResponseIconBackgroundColor", 0x00000000);
    SetColor("ImpulseResponseIconBorderColor", 0xd9363636);
    SetColor("ImpulseResponseIconImpulseColor", 0xd9363636);
    SetColor("RulerBackgroundColor", 0x6e363636);
    SetColor("RulerLabelColor", 0xff868686);
    SetColor("RulerLabelShadowColor", 0xff131313);
    SetColor("RulerOnDialogWindowBackgroundColor", 0x6e363636);
    SetColor("RulerTickColor", 0xff868686);
    SetColor("GridOverlayZeroLineColor", 0x80363636);
    SetColor("GridOverlayDottedLineColor", 0x26363636);
    SetColor("PrimarySpectrumColor", 0xff18191a);
    SetColor("SecondarySpectrumColor", 0xffaaaaaa);
    SetAlpha("SpectrumActiveAlpha", 191);
    SetAlpha("SpectrumBackgroundAlpha", 51);
    SetColor("MiniSpectrumHandleColor", 0xd9363636);
    SetColor("MiniSpectrumCurveColor", 0xffb02c2e);
    SetColor("MiniSpectrumSoloButtonFillColor", 0xff5c7996);
    SetColor("MiniSpectrumBypassButtonFillColor", 0xff96795c);
    SetAlpha("MiniSpectrumBandSelectedFillBelowAlpha", 64);
    SetAlpha("MiniSpectrumBandUnselectedFillBelowAlpha", 0);
    SetColor("MiniSpectrumCrossoverFillColor", 0xe618191a);
    SetColor("LevelMeterRedColor", 0xfff71f20);
    SetColor("LevelMeterYellowColor", 0xffb17d0d);
    SetColor("LevelMeterGreenColor", 0xffffffff);
    SetColor("DefaultMeteringColor", 0xffffffff);
    SetColor("DefaultWaveformColor", 0xe618191a);
    SetColor("GainReductionCurveColor", 0xffb02c2e);
    SetColor("DynamicsCurveFillColor", 0x99363636);
    SetColor("ImpulseStemColor", 0xe618191a);

    // States, alerts and overlays
    SetColor("MatchingColor", 0xff7f7f7f);
    SetColor("AmountColor", 0xffffff00);
    SetColor("BypassActiveColor", 0xffff0000);
    SetColor("MuteActiveColor", 0xffff0000);
    SetColor("ErrorColor", 0xffff0000);
    SetColor("ErrorBackgroundColor", 0xff000000);
    SetColor("BypassOverlayColor", 0x5a8c8c8c);
    SetColor("EQButtonMatchColor", 0xffff8000);
    SetColor("EQButtonStartCaptureColor", 0xffff8000);
    SetColor("EQButtonStopCaptureColor", 0xff801313);
    SetColor("EQButtonDeleteColor", 0xff801313);

    // Frames and headers
    SetColor("FrameBackgroundColor", 0xe618191a);
    SetColor("FrameInnerBackgroundColor", 0x24ffffff);
    SetColor("HudBackgroundColor", 0xff030600);
    SetColor("CategoryHeaderColor", 0xff262829);
    SetColor("CategoryHeaderFrameColor", 0xff18191a);

    SetFilled();
}

} // namespace UI
