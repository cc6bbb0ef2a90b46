/// \file
/// apmatrix.h - a bounds-checked, resizable two-dimensional array (header only).
///
/// apmatrix<T> is an apvector of row apvectors, reached as m[row][col]: the
/// matrix checks the row, then the row vector checks the column.  A bad row
/// writes "Illegal matrix index: <k> max index = <rows - 1>" and a line end to
/// std::cerr, reads one key from the console (console::readKey, which returns
/// at once when standard input is closed or at its end) and ends the process
/// with exit status 1.  A bad column is the row vector's own error: its
/// "Illegal vector index: " line and exit status 1, without a key read.
///
///     apmatrix<int> grid;       // 0 by 0
///     grid.resize(3, 4);        // 3 rows of 4 cells, all 0
///     grid[1][2] = 5;
///     int n = grid.rows() * grid.cols();
///
/// Limits:
///   - resize() keeps the top-left block common to the old and the new shape;
///     the cells it adds are value-initialised (zero for plain types).
///   - A negative row or column count writes "Illegal matrix size: <r> by <c>"
///     and exits with status 1; storage that cannot be allocated ends the
///     process as in apvector.
///   - References from m[row] and m[row][col] last only until the next resize.
///   - Not synchronised.
#ifndef APMATRIX_H
#define APMATRIX_H

#include <cstdlib>
#include <iostream>

#include "apvector.h"
#include "console_key.h"

namespace containers_detail {

[[noreturn]] inline void failMatrixIndex(int k, int rowCount)
{
    std::cerr << "Illegal matrix index: " << k << " max index = " << rowCount - 1 << std::endl;
    console::readKey();
    std::exit(1);
}

[[noreturn]] inline void failMatrixSize(int r, int c)
{
    std::cerr << "Illegal matrix size: " << r << " by " << c << std::endl;
    std::exit(1);
}

}  // namespace containers_detail

/// \addtogroup containers The containers
///@{

/// A two-dimensional array of T reached as m[row][col], every index
/// checked; see apmatrix.h for an example and the limits.
/// \tparam T  the cell type, as for apvector.
/// \headerfile apmatrix.h <maze/apmatrix.h>
template <typename T>
class apmatrix {
public:
    /// 0 rows, 0 columns.
    apmatrix() : rowCount(0), colCount(0), rowVector(0) {}

    /// \return the number of rows, 0 or more.
    int rows() const { return rowCount; }
    /// \return the number of columns, 0 or more (kept even when there are no
    ///        rows).
    int cols() const { return colCount; }

    /// Changes the shape to r rows of c columns.  Cells in rows below
    /// min(old rows, r) and columns below min(old cols, c) keep their values;
    /// every other cell is value-initialised.  References from operator[] end
    /// here.
    /// \param r  the new row count, 0 or more.
    /// \param c  the new column count, 0 or more.  A negative r or c, or
    ///        storage that cannot be allocated, ends the process (see Limits).
    void resize(int r, int c)
    {
        if (r < 0 || c < 0) containers_detail::failMatrixSize(r, c);
        rowVector.resize(r);
        for (int k = 0; k < r; ++k) rowVector[k].resize(c);
        rowCount = r;
        colCount = c;
    }

    ///@{
    /// Checked row access, 0 <= k < rows(); any other k ends the process
    /// after the index line and one key read (see above).
    /// \param k  the row, 0 to rows() - 1.
    /// \return the row, an apvector of cols() cells that checks the column in
    ///        its turn; valid until the next resize.
    apvector<T>& operator[](int k)
    {
        if (k < 0 || k >= rowCount) containers_detail::failMatrixIndex(k, rowCount);
        return rowVector[k];
    }
    const apvector<T>& operator[](int k) const
    {
        if (k < 0 || k >= rowCount) containers_detail::failMatrixIndex(k, rowCount);
        return rowVector[k];
    }
    ///@}

private:
    int rowCount;                     // number of rows
    int colCount;                     // number of columns
    apvector<apvector<T>> rowVector;  // one row vector per row, each of colCount cells
};

///@}

#endif  // APMATRIX_H
