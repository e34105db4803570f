#pragma once
// The page frame both collections share: the listed ids in pager pages of nine cards, the selected
// card and the card in use, the select (or connect) button, the in-use marker and the tip under the
// grid. `Self` is the page and `Card` its card, which gives `create(id, Self*, window)`,
// `getUnitID()`, `setDatas(id)`, `selectUnit()` and `unselectUnit()`.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Pages/CollectionParts.h"
#include "Pages/PageBase.h"
#include "Pages/PageParts.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/ItemScrollSwitcher.h"
#include "UI/ItemScrollUnit.h"
#include "UI/SmartLabel.h"

template <class Self, class Card>
class CollectionPage : public PageBase {
  public:
    Card* getLastSelectUnit() const { return _selected; }
    void setLastUsedUnit(Card* unit) { _used = unit; }
    Card* getLastUsedUnit() const { return _used; }

    // The select button, lit and unlocked.
    void unlockBtnSelect() {
        if (!_selectButton) return;
        _selectButton->setVisible(true);
        _selectButton->setOpacity(255);
        _selectButton->unlockButton();
    }

    // The cards are being taken away (a page refilled): forget them if they are the selected or used one.
    void forgetUnit(Card* unit) {
        if (_selected == unit) _selected = nullptr;
        if (_used == unit) _used = nullptr;
    }

    // The card showing that id on a page that exists now, or nullptr.
    Card* findUnit(int32_t id) const {
        if (!_pager.switcher || id <= 0) return nullptr;
        for (e2d::Node* page : _pager.switcher->getContentNode()->getChildren())
            for (e2d::Node* child : page->getChildren())
                if (auto* card = dynamic_cast<Card*>(child); card && card->getUnitID() == id) return card;
        return nullptr;
    }

    const std::vector<int32_t>& getIds() const { return _ids; }
    int getPageCount() const { return _pager.pages; }
    const collection_parts::Pager& getPager() const { return _pager; }
    e2d::Node* getUsedMarker() const { return _usedMarker; }
    e2d::Node* getTipNode() const { return _tipNode; }
    SmartLabel* getTipLabel() const { return _tipLabel; }

  protected:
    // The in-use marker (its icon over its words, bottom-centred) and the hidden tip with its label.
    void buildMarkers(e2d::Node* panel, float markerY, const std::string& icon, float iconY,
                      const std::string& selectedText, const std::string& tipText) {
        _usedMarker = e2d::Node::create();
        _usedMarker->setPosition(276.5f, markerY);
        _usedMarker->setVisible(false);
        panel->addChild(_usedMarker);
        page_parts::picture(_usedMarker, icon, e2d::Vec2(0, iconY), page_parts::kBottomCentre);
        page_parts::label(_usedMarker, label_style::kPageIllustrate, selectedText, e2d::Vec2::ZERO,
                          page_parts::kBottomCentre);
        _tipNode = e2d::Node::create();
        _tipNode->setPosition(276.5f, 25);
        _tipNode->setVisible(false);
        panel->addChild(_tipNode);
        _tipLabel = page_parts::label(_tipNode, label_style::kPageIllustrate, tipText, e2d::Vec2(0, 40));
    }

    // The ids' pager at `position` with its dots in `grid`, showing its first page; `onPage` hears
    // of every page the pager turns to.
    void buildPager(e2d::Node* panel, const e2d::Vec2& position, e2d::Node* grid,
                    std::function<void(int)> onPage) {
        _pagesCreated = 0;
        _pager = collection_parts::buildPager(
            panel, position, grid, collection_parts::pageCount(_ids.size()),
            [this] { return createCardPage(); }, std::move(onPage));
        if (_pager.switcher) _pager.switcher->selectUnit(0);
    }

    // The next pager page: nine cards for the next nine ids (empty slots beyond them). A page node the
    // pager reuses for another page index fills itself again.
    ItemScrollUnit* createCardPage() {
        ItemScrollUnit* unit = ItemScrollUnit::create();
        Self* self = static_cast<Self*>(this);
        const e2d::Node* window = _pager.switcher;
        for (int i = 0; i < collection_parts::kCardsPerPage; ++i) {
            Card* card = Card::create(0, self, window);
            if (!card) continue;
            card->setTag(i);
            card->setPosition(collection_parts::cardPosition(i));
            unit->addChild(card);
        }
        unit->setOnUnitReset([this, unit](int page) { fillPage(unit, page); });
        fillPage(unit, _pagesCreated++);
        return unit;
    }

    // Another card becomes the selected one; false when there is none.
    bool selectCard(Card* unit) {
        if (_selected && _selected != unit) _selected->unselectUnit();
        _selected = unit;
        if (!unit) return false;
        unit->selectUnit();
        _tipNode->setVisible(false);
        return true;
    }

    // A page turned: the select button dim and locked, the marker and the tip hidden, no card selected.
    void leavePage(int page) {
        if (_selectButton) {
            _selectButton->setVisible(true);
            _selectButton->setOpacity(128);
            _selectButton->lockButton();
        }
        _usedMarker->setVisible(false);
        _tipNode->setVisible(false);
        if (_selected) _selected->unselectUnit();
        _selected = nullptr;
        collection_parts::showPage(_pager, page);
    }

    Card* _selected = nullptr;
    Card* _used = nullptr;
    std::vector<int32_t> _ids;
    collection_parts::Pager _pager;
    ItemButtonLightScale* _selectButton = nullptr;
    e2d::Node* _usedMarker = nullptr;
    e2d::Node* _tipNode = nullptr;
    SmartLabel* _tipLabel = nullptr;

  private:
    void fillPage(ItemScrollUnit* unit, int page) {
        for (int i = 0; i < collection_parts::kCardsPerPage; ++i) {
            auto* card = dynamic_cast<Card*>(unit->getChildByTag(i));
            if (!card) continue;
            const size_t at = size_t(page) * collection_parts::kCardsPerPage + size_t(i);
            const int32_t id = page >= 0 && at < _ids.size() ? _ids[at] : 0;
            if (card->getUnitID() != id || id == 0) {
                if (_selected == card) _selected = nullptr;
                card->setDatas(id);
            }
        }
    }

    int _pagesCreated = 0;
};
