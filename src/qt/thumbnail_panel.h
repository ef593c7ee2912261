#pragma once
// The thumbnail panel PnPic with its grid PicGrid: the templates of the current group.
