/*
 * Object names of the main window's menu items, grid popup items, search-bar options and toolbar
 * buttons. The window looks its actions up by these names, so the window code and its tests use
 * the same strings. Each name is a compile-time char array. The prefix shows where the item lives:
 * "action" for menu items, "popup" for the grid's popup, "option" for the search bar's options and
 * "tool" for toolbar buttons.
 */
#pragma once

// The object names of the main window's menu, popup and toolbar items, by which the window
// and its tests reach them.
namespace planorix::ActionName {

// "Datei"
inline constexpr char DateiNeu[] = "actionDateiNeu";
inline constexpr char DateiOeffnen[] = "actionDateiOeffnen";
inline constexpr char DateiSpeichernUnter[] = "actionDateiSpeichernUnter";
inline constexpr char DateiAuswerten[] = "actionDateiAuswerten";
inline constexpr char DateiSichern[] = "actionDateiSichern";
inline constexpr char DateiReorganisieren[] = "actionDateiReorganisieren";
inline constexpr char DateiBeenden[] = "actionDateiBeenden";
// "Bearbeiten"
inline constexpr char NeuerEintrag[] = "actionNeuerEintrag";
inline constexpr char EintragBearbeiten[] = "actionEintragBearbeiten";
inline constexpr char EintragLoeschen[] = "actionEintragLoeschen";
inline constexpr char EintragKopieren[] = "actionEintragKopieren";
inline constexpr char EintragEinfuegen[] = "actionEintragEinfuegen";
inline constexpr char NeuerMitarbeiter[] = "actionNeuerMitarbeiter";
inline constexpr char MitarbeiterBearbeiten[] = "actionMitarbeiterBearbeiten";
inline constexpr char MitarbeiterLoeschen[] = "actionMitarbeiterLoeschen";
// Together with the other "Bearbeiten" items, this is disabled with that menu while no plan is
// open or in read-only mode.
inline constexpr char Einstellen[] = "actionEinstellen";
// "Hilfe"
inline constexpr char Fehlerprotokoll[] = "actionFehlerprotokoll";
inline constexpr char Ueber[] = "actionUeber";
// The grid's popup
inline constexpr char PopupNeuerEintrag[] = "popupNeuerEintrag";
// The popup repeats the entry and staff commands under names of its own, because each action must
// be found by a distinct object name.
inline constexpr char PopupEintragBearbeiten[] = "popupEintragBearbeiten";
inline constexpr char PopupEintragLoeschen[] = "popupEintragLoeschen";
inline constexpr char PopupEintragKopieren[] = "popupEintragKopieren";
inline constexpr char PopupEintragEinfuegen[] = "popupEintragEinfuegen";
inline constexpr char PopupNeuerMitarbeiter[] = "popupNeuerMitarbeiter";
inline constexpr char PopupMitarbeiterBearbeiten[] = "popupMitarbeiterBearbeiten";
inline constexpr char PopupMitarbeiterLoeschen[] = "popupMitarbeiterLoeschen";
// The options popup of the search bar
inline constexpr char OptionSortiert1[] = "optionSortiert1";
// The main window rewrites these two items' texts from the current column titles.
inline constexpr char OptionSortiert2[] = "optionSortiert2";
// The option items are checkable; their check marks are set from the view state.
inline constexpr char OptionNurWennEintrag[] = "optionNurWennEintrag";
inline constexpr char OptionInaktiv[] = "optionInaktiv";
inline constexpr char OptionLegende[] = "optionLegende";
inline constexpr char OptionSwitchColName1[] = "optionSwitchColName1";
inline constexpr char OptionSwitchColName2[] = "optionSwitchColName2";
// The toolbar
inline constexpr char ToolNeueDatei[] = "toolNeueDatei";
inline constexpr char ToolDateiOeffnen[] = "toolDateiOeffnen";
// These four tools are enabled only while a plan is open.
inline constexpr char ToolHinzufuegen[] = "toolHinzufuegen";
inline constexpr char ToolLoeschen[] = "toolLoeschen";
inline constexpr char ToolBearbeiten[] = "toolBearbeiten";
inline constexpr char ToolAuswerten[] = "toolAuswerten";
inline constexpr char ToolEinstellen[] = "toolEinstellen";
inline constexpr char ToolBeenden[] = "toolBeenden";
inline constexpr char ToolTrennerMitarbeiter[] = "toolTrennerMitarbeiter";  // after "Bearbeiten"

}  // namespace planorix::ActionName
