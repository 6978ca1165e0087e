#pragma once
// What a list-view row carries and owns: the object behind the row (a host or group of the
// account). Freeing the row frees it, so no row outlives its object or the other way round.
namespace ui {

class ListItemData {
public:
    virtual ~ListItemData() = default;
};

}  // namespace ui
