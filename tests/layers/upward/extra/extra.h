// A folder that is no layer of the table: refused until it gets its place.
#pragma once
